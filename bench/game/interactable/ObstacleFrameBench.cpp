// The frame cost of a land full of running obstacles, built from the authored templates: moving
// and shaking platforms, spinners, swipers, currents, glass that keeps breaking and growing back,
// bombs that keep exploding, and a character walking among them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RegisterRenderTypes.h"
#include "game/interactable/Bomb.h"
#include "game/interactable/Glass.h"
#include "game/interactable/MovingPlatform.h"
#include "game/interactable/RegisterGameInteractableTypes.h"
#include "game/interactable/ShakingPlatform.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "kiln/animations/RegisterKilnAnimationTypes.h"
#include "kiln/audio/RegisterKilnAudioTypes.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 14;  // [m] between obstacles, so none runs into another

// The benchmark library may call a benchmark function several times while it looks for an
// iteration count, and each call builds a new land. The static flag keeps the type registration
// and the content root to one set-up per process, ahead of the first template load.
void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterAssetTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    KilnExtension::RegisterKilnPoolTypes();
    KilnExtension::RegisterKilnAnimationTypes();
    KilnExtension::RegisterKilnAudioTypes();
    RegisterGamePlayerTypes();
    RegisterGameInteractableTypes();
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
}

// How many of each kind the land holds (about 90 pieces, a crowded land).
struct Kind {
    const char* name;
    int count;
};
// Each name is also the template's file name under Prefabs/Obstacles/. The order decides where
// pieces stand, because slots are handed out in table order: moving platforms take 0 to 9, shaking
// platforms 10 to 17, and so on up to slot 94.
const std::vector<Kind> kKinds = {
    {"MovingPlatform", 10}, {"ShakingPlatform", 8}, {"RotatingObject", 10}, {"Swiper", 10},
    {"WaterFlow", 4},       {"WindZoneArea", 4},    {"Glass", 12},          {"Bomb", 8},
    {"Trampoline", 6},      {"Telegate", 4},        {"Shooter", 4},         {"DisappearObject", 8},
    {"Vehicle", 2},         {"Bubble", 4},          {"DeadWater", 1},
};

class ObstacleLand {
public:
    // Leaves early with `error` set when a template is missing. `player` is then still null, so
    // the caller has to check `error` before it calls Touch.
    ObstacleLand() {
        RegisterOnce();
        // The effects the bombs and shaking platforms spawn.
        if (auto effects = engine::Resources::LoadTemplate("VFX/VFXManager")) engine::Instantiate(effects);
        int slot = 0;
        for (const Kind& kind : kKinds) {
            std::shared_ptr<engine::Template> original =
                engine::Resources::LoadTemplate(std::string("Prefabs/Obstacles/") + kind.name);
            if (!original) {
                error = std::string("no template ") + kind.name;
                return;
            }
            for (int i = 0; i < kind.count; ++i, ++slot) {
                // Ten pieces to a row along x, rows along z, heights cycling through 10, 13 and 16
                // m. Slot 23 lands at x = 3 * 14 = 42, y = 10 + 3 * 2 = 16, z = 2 * 14 = 28.
                const Vector3 at((slot % 10) * kSpacing, 10 + 3 * (slot % 3), (slot / 10) * kSpacing);
                engine::GameObject* piece = engine::Instantiate(original, at, engine::Quaternion::identity());
                // The search goes by component, not by the kind's name, so a piece joins each list
                // whose component it carries. Touch and the standstill check work from these
                // lists.
                if (auto* g = piece->GetComponentInChildren<Glass>()) glasses.push_back(g);
                if (auto* b = piece->GetComponentInChildren<Bomb>()) bombs.push_back(b);
                if (auto* s = piece->GetComponentInChildren<ShakingPlatform>()) shakers.push_back(s);
                if (auto* m = piece->GetComponentInChildren<MovingPlatform>()) platforms.push_back(m);
            }
        }
        // The walking ground, below the pieces.
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The box is 1 m thick and centred at -0.5, so its top is at y = 0. It reaches from -40 to
        // 160 in x and z, under the whole grid.
        floor->transform()->SetPosition(Vector3(60, -0.5f, 60));
        floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(200, 1, 200));

        engine::GameObject* root = engine::GameObject::Create("Player");
        root->SetTag("Player");
        // Kept inactive until the components, the fall limit and the Graphic child are all in
        // place, so nothing starts on a half-built player.
        root->SetActive(false);
        root->transform()->SetPosition(start);
        root->AddComponent<engine::CapsuleCollider>();
        root->AddComponent<engine::Rigidbody>();
        root->AddComponent<Mover>();
        player = root->AddComponent<PlayerController>();
        player->deadFallVelocity = -25;
        engine::GameObject* graphic = engine::GameObject::Create("Graphic");
        graphic->transform()->SetParent(root->transform(), false);
        graphic->AddComponent<PlayerGraphic>();
        root->SetActive(true);
        player->SetIsActivated(true);
        loop.Run(120, kFrame);  // everything started and settled
        // Given only after the two seconds of settling. The input stays in force from here on, so
        // Touch has to bring the player back.
        player->ChangeInput(engine::Vector2(1, 0.4f));
    }

    // The player's touches, spread over the frames: a glass stood on, a bomb touched, a
    // platform shaken (each piece ignores touches while its cycle runs).
    void Touch(int frame) {
        // One glass per frame in turn. Bombs and shakers come round every 7th and 11th frame, and
        // dividing by that step moves the index on by one: frame 21 picks bomb 3, frame 33 shaker
        // 3.
        if (!glasses.empty()) glasses[frame % glasses.size()]->OnPlayerStanding(player);
        if (!bombs.empty() && frame % 7 == 0) {
            Bomb* bomb = bombs[(frame / 7) % bombs.size()];
            // A bomb that is switched off misses its turn and waits for the next round.
            if (bomb->gameObject()->activeSelf()) bomb->Explode();
        }
        if (!shakers.empty() && frame % 11 == 0) shakers[(frame / 11) % shakers.size()]->OnPlayerCollision();
        // Turning back at 120 leaves 40 m of floor before the edge.
        if (player->transform()->position().x > 120 || player->transform()->position().z > 120)
            player->GetMover()->SetPosition(start);
    }

    engine::Loop loop;
    PlayerController* player = nullptr;
    std::vector<Glass*> glasses;
    std::vector<Bomb*> bombs;
    std::vector<ShakingPlatform*> shakers;
    std::vector<MovingPlatform*> platforms;
    std::string error;
    const Vector3 start = Vector3(2, 1, 2);
};

void BM_ObstacleLandFrame(benchmark::State& state) {
    ObstacleLand land;
    // The second condition also protects the front() calls below from an empty list.
    if (!land.error.empty() || land.platforms.empty()) {
        state.SkipWithError(land.error.empty() ? "no moving platform" : land.error.c_str());
        return;
    }
    const Vector3 platformStart = land.platforms.front()->transform()->position();
    int frame = 0;
    for (auto _ : state) {
        // Inside the timed loop, so the cost of the touches counts towards the frame.
        land.Touch(frame++);
        land.loop.Step(kFrame);
    }
    // Runs of 60 frames or fewer, at most a second of game time, are not judged, since the
    // library's trial runs can be that short.
    if (frame > 60 && land.platforms.front()->transform()->position() == platformStart)
        state.SkipWithError("the moving platforms stood still");
    state.counters["pieces"] = 0;
    for (const Kind& kind : kKinds) state.counters["pieces"] += kind.count;
}
BENCHMARK(BM_ObstacleLandFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
