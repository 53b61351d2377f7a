// The content check: every catalogue and template under content/ loads with every reference
// resolved; the world catalogue keeps the invariants the game relies on; every land of the
// catalogue has its template with its record, trigger and start point, its music and its world's
// sky; every land has its checkpoint, every world but the first and the last its gates, and
// every gate leads to a world of the catalogue; and the climb of every world can be made with
// the authored character's normal jump. A
// fault names the file and the place in it. Every screen carries its class, animation and canvas,
// and fits a desktop window and phones held either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/CheckPlayerInArea.h"
#include "game/checkpoint/Checkpoint.h"
#include "game/checkpoint/PlayerEnterTrigger.h"
#include "game/data/ListShopData.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/WorldGate.h"
#include "game/player/PlayerController.h"
#include "kiln/extensions/TransformExtension.h"
#include "kiln/gui/BasePopupGUI.h"
#include "kiln/gui/GUIAnim.h"
#include "kiln/gui/NoInternetGUI.h"
#include "tests/support/GameTestWorld.h"

namespace {

// Formats two numbers for a fault text. The values reach snprintf as doubles, so the format must
// hold exactly two floating-point conversions such as %.2f; text beyond 159 characters is cut.
std::string Fmt(const char* format, double a, double b) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The same for three numbers. The count of arguments picks the overload, and the compiler does not
// compare it with the conversions in the format, so a changed message must keep both in step.
std::string Fmt(const char* format, double a, double b, double c) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Most tests here collect their faults as strings and expect the list to be empty at the end, so
// one run shows every fault instead of the first. ASSERT is kept for what the following lines
// cannot do without. Lands are placed through the base class's PlaceLand and destroyed by the test
// that placed them.
class ContentCheck : public testsupport::GameTestWorld {
protected:
    static void SetUpTestSuite() {
        // This static function hides the one of the base class, and gtest calls only this one, so
        // the base's set-up has to be called by hand.
        GameTestWorld::SetUpTestSuite();
        RegisterAllGameTypes();
    }
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        worlds = engine::Resources::Load<ListWorldData>("Datas/_List/Worlds");
        skins = engine::Resources::Load<ListShopData>("Datas/_List/Skins");
        // Both catalogues are asserted here; a fatal failure in SetUp keeps the test body from
        // running, so the tests use them unchecked.
        ASSERT_NE(worlds, nullptr);
        ASSERT_NE(skins, nullptr);
    }
    void TearDown() override {
        // The base tears down first, while the records are still held; only then are the
        // catalogues released and the cache emptied.
        GameTestWorld::TearDown();
        worlds.reset();
        skins.reset();
        engine::Resources::ClearCache();
    }

    // Turns an asset back into the file a fault should name: the catalogue loaded from
    // "Datas/_List/Worlds" is reported as "Datas/_List/Worlds.json".
    static std::string FileOf(const engine::Object* asset) {
        return engine::Resources::PathOf(asset) + ".json";
    }

    std::shared_ptr<ListWorldData> worlds;
    std::shared_ptr<ListShopData> skins;
};

// Each folder is validated as a whole and yields the number of files checked, or an error. A
// folder that fails adds 0 to the count, and the loop goes on, so the other folders are still
// reported.
TEST_F(ContentCheck, EveryCatalogueAndTemplateLoadsWithItsReferences) {
    int files = 0;
    for (const char* folder :
         {"Datas", "Islands", "Surfaces", "GUI", "Scenes", "Sprites", "Materials/Skies", "Materials/Lands"}) {
        const engine::Result<int> checked = engine::Resources::ValidateAll(folder);
        EXPECT_TRUE(checked) << checked.error() << ::testing::PrintToString(checked.warnings());
        files += checked.value_or(0);
    }
    // A floor rather than an exact count, so content can grow freely, while a run that found next
    // to nothing to check still fails.
    EXPECT_GE(files, 40);
}

TEST_F(ContentCheck, WorldCatalogueKeepsTheInvariantsOfTheGame) {
    std::vector<std::string> faults;
    const std::string catalogue = FileOf(worlds.get());
    if (worlds->Datas.empty()) faults.push_back(catalogue + ": /fields/Datas: no world");
    if (skins->Datas.empty()) faults.push_back(FileOf(skins.get()) + ": /fields/Datas: no item");
    // Only the first item has to be both unlocked and owned. The null test comes first in the
    // condition, so an item that does not load gives the same fault instead of a crash.
    if (!skins->Datas.empty()) {
        ShopData* first = skins->Datas[0].get();
        if (first == nullptr || !first->DefaultUnlocked || !first->DefaultOwned)
            faults.push_back(FileOf(skins.get()) +
                             ": /fields/Datas/0: the first item must be unlocked and owned");
    }
    // Gathered before the lands are walked, so that each land ID can be looked up among all the
    // shop's IDs. Items that do not load are passed over here.
    std::set<std::string> shopIDs;
    for (const auto& item : skins->Datas)
        if (item) shopIDs.insert(item->ID);
    // Lives outside the loop over the worlds, because a land ID must be unique across the whole
    // catalogue. IDs end up in saved keys such as FEATURE_UNLOCKED_land_2, so two lands with one
    // ID would share one unlock flag.
    std::set<std::string> landIDs;
    for (std::size_t w = 0; w < worlds->Datas.size(); ++w) {
        WorldDatas* world = worlds->Datas[w].get();
        // The index is the only thing left to name the place by when the reference does not load.
        // The walk then goes on with the next world.
        if (world == nullptr) {
            faults.push_back(catalogue + ": /fields/Datas/" + std::to_string(w) + ": does not load");
            continue;
        }
        if (world->Datas.empty()) faults.push_back(FileOf(world) + ": /fields/Datas: no land");
        for (std::size_t l = 0; l < world->Datas.size(); ++l) {
            IslandData* land = world->Datas[l].get();
            const std::string place = FileOf(world) + ": /fields/Datas/" + std::to_string(l);
            if (land == nullptr) {
                faults.push_back(place + ": does not load");
                continue;
            }
            // insert() reports false when the ID is already in the set, so the fault names the
            // second use. If the first land of two worlds is "land_5" in both, the place in the
            // later world is reported.
            if (!landIDs.insert(land->ID).second)
                faults.push_back(place + ": land ID \"" + land->ID + "\" used twice");
            if (shopIDs.count(land->ID))
                faults.push_back(place + ": land ID \"" + land->ID + "\" is a shop item's");
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Checks each record first on its own, then against its template, then against the land placed
// from that template. Each stage needs the one before it, so a land whose template is missing or
// has no Island is reported once and skipped.
TEST_F(ContentCheck, EveryLandHasItsTemplateTriggerStartPointMusicAndSky) {
    std::vector<std::string> faults;
    for (const auto& worldRef : worlds->Datas) {
        WorldDatas* world = worldRef.get();
        ASSERT_NE(world, nullptr);
        // An empty path is caught before anything is loaded from it. The same pattern guards the
        // music below.
        if (world->Skybox.empty() || !engine::Resources::Load<engine::Material>(world->Skybox))
            faults.push_back(FileOf(world) + ": /fields/Skybox: no sky material at \"" + world->Skybox +
                             "\"");
        // The surface is found by the world's Name and not by a reference, so renaming a world can
        // lose it. A world named "Reef" with HasSurface set needs the template "Surfaces/Surface
        // Reef"; without HasSurface nothing is required.
        const std::string surface = "Surfaces/Surface " + world->Name;
        if (world->HasSurface && !engine::Resources::LoadTemplate(surface))
            faults.push_back(FileOf(world) + ": /fields/Name: HasSurface is set but there is no \"" +
                             surface + "\"");

        for (const auto& landRef : world->Datas) {
            IslandData* land = landRef.get();
            ASSERT_NE(land, nullptr);
            const std::string record = FileOf(land);
            if (land->BgMusic.empty() || !engine::Resources::Load<engine::AudioClip>(land->BgMusic))
                faults.push_back(record + ": /fields/BgMusic: no audio clip at \"" + land->BgMusic + "\"");
            const std::string file = land->TemplatePath() + ".json";
            auto landTemplate = engine::Resources::LoadTemplate(land->TemplatePath());
            if (!landTemplate) {
                faults.push_back(file + ": missing or does not load (the template of " + record + ")");
                continue;
            }
            // Asked of the template before anything is placed, so a root without an Island becomes
            // one named fault and does not end the test at the assertion below.
            if (!landTemplate->RootHas("Island")) {
                faults.push_back(file + ": /template/components: the root has no Island");
                continue;
            }
            Island* island = PlaceLand(land);
            ASSERT_NE(island, nullptr) << file;
            // The record leads to the template by its path, and the template must lead back to the
            // same record. Pointers are compared, so this relies on both references resolving to
            // one shared object.
            if (island->Data() != land)
                faults.push_back(file + ": /template/components/Island/data: names \"" + island->data.path() +
                                 "\", not " + engine::Resources::PathOf(land));
            engine::Transform* start = island->PlayerStartPosition();
            if (start == nullptr)
                faults.push_back(file + ": /template/components/Island/playerStartPosition: none");
            // The chain below reports the first of three faults: no trigger, no trigger collider
            // on it, or a start point outside the volume. Without a trigger the volume stays null
            // and the first branch catches it. A missing start point has its own fault above, so
            // the last branch leaves it out. The volume is judged by its bounds, the box around
            // the collider.
            PlayerEnterTrigger* trigger = island->trigger.get();
            auto* volume = trigger ? trigger->GetComponent<engine::Collider>() : nullptr;
            if (trigger == nullptr) {
                faults.push_back(file + ": /template/components/Island/trigger: none");
            } else if (volume == nullptr || !volume->isTrigger()) {
                faults.push_back(file + ": " + trigger->name() +
                                 ": the trigger object needs a trigger collider");
            } else if (start != nullptr && !volume->bounds().Contains(start->position())) {
                faults.push_back(file + ": Start Point: outside the land's trigger volume");
            }
            // Removed at once, not at the end of a frame, because no loop step runs before the
            // next land is placed.
            engine::Object::DestroyImmediate(island->gameObject());
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The position of a world in the catalogue decides what its gates must do, so both loops run by
// index: gates on the first and last land tie each world to its neighbours.
TEST_F(ContentCheck, EveryLandHasItsCheckpointAndEveryGateLeadsToAWorldOfTheCatalogue) {
    std::vector<std::string> faults;
    const auto& list = worlds->Datas;
    for (std::size_t w = 0; w < list.size(); ++w) {
        WorldDatas* world = list[w].get();
        ASSERT_NE(world, nullptr);
        for (std::size_t l = 0; l < world->Datas.size(); ++l) {
            IslandData* land = world->Datas[l].get();
            ASSERT_NE(land, nullptr);
            const std::string file = land->TemplatePath() + ".json";
            Island* island = PlaceLand(land);
            if (island == nullptr) continue;  // reported by the template check
            engine::GameObject* root = island->gameObject();
            // Tells whether the point lies within the bounds of the component's own collider. A
            // missing point or collider counts as not inside, so a land without an end point
            // causes no fault here.
            auto inside = [](engine::Component* c, engine::Transform* point) {
                auto* volume = c->GetComponent<engine::Collider>();
                return point != nullptr && volume != nullptr && volume->bounds().Contains(point->position());
            };

            // Inactive objects are searched too, so a checkpoint that is switched off at first is
            // checked as well.
            std::vector<Checkpoint*> checkpoints = root->GetComponentsInChildren<Checkpoint>(true);
            // Counts the checkpoints that unlock this land; exactly one is right. Two for this
            // land give own = 2 and a fault. A single one that unlocks another land gives two
            // faults: its wrong target, and own = 0.
            int own = 0;
            for (Checkpoint* checkpoint : checkpoints) {
                auto* volume = checkpoint->GetComponent<engine::Collider>();
                if (volume == nullptr || !volume->isTrigger())
                    faults.push_back(file + ": " + checkpoint->name() + ": needs a trigger collider");
                if (checkpoint->landData.get() == land)
                    ++own;
                else
                    faults.push_back(file + ": " + checkpoint->name() + ": unlocks \"" +
                                     checkpoint->landData.path() + "\", not this land");
                // A checkpoint shows the lock group while its land is locked and the unlock group
                // afterwards, so it needs both.
                if (!checkpoint->lockGroup || !checkpoint->unlockGroup)
                    faults.push_back(file + ": " + checkpoint->name() +
                                     ": lock and unlock groups are needed");
                // A checkpoint plays when the player enters it, so a start point inside one would
                // set it off on arrival, before any climbing.
                if (inside(checkpoint, island->PlayerStartPosition()))
                    faults.push_back(file + ": " + checkpoint->name() + ": the start point is inside it");
            }
            if (own != 1)
                faults.push_back(file + ": needs one checkpoint for its land, has " + std::to_string(own));

            bool hasNext = false, hasPrevious = false;
            for (WorldGate* gate : root->GetComponentsInChildren<WorldGate>(true)) {
                WorldDatas* destination = gate->destinationWorld.get();
                const bool next = gate->type == PortalGateType::Next;
                (next ? hasNext : hasPrevious) = true;
                // In the first world w - 1 wraps round to the largest std::size_t. The value is
                // then never used as an index, because the condition below tests w == 0, and the
                // end of the list, before it reads list[expected]. In the middle one of three
                // worlds (w = 1), a next gate expects list[2] and a previous gate list[0].
                const std::size_t expected = next ? w + 1 : w - 1;
                if (destination == nullptr) {
                    faults.push_back(file + ": " + gate->name() + ": destination world \"" +
                                     gate->destinationWorld.path() + "\" does not load");
                } else if ((next && w + 1 >= list.size()) || (!next && w == 0) ||
                           list[expected].get() != destination) {
                    faults.push_back(file + ": " + gate->name() + ": leads to " + destination->ID +
                                     ", which is not the " + (next ? "next" : "previous") +
                                     " world of the catalogue");
                }
                // A next gate brings the player to the start point of a world's first land, a
                // previous gate to the end point of its last land. Neither point may lie in a
                // gate.
                if (inside(gate, island->PlayerStartPosition()) || inside(gate, island->EndPoint()))
                    faults.push_back(file + ": " + gate->name() +
                                     ": a point the player arrives at is inside it");
            }
            // In a world with a single land both flags are true, so that land needs both gates.
            // The first world needs no gate back and the last one no gate onward.
            const bool last = l + 1 == world->Datas.size(), first = l == 0;
            if (last && w + 1 < list.size() && !hasNext)
                faults.push_back(file + ": the last land of " + world->ID + " has no gate to the next world");
            if (first && w > 0 && !hasPrevious)
                faults.push_back(file + ": the first land of " + world->ID + " has no gate back");

            // The respawn point is found by its tag below the area. An area without one logs an
            // error in the game and stores no position.
            for (CheckPlayerInArea* area : root->GetComponentsInChildren<CheckPlayerInArea>(true))
                if (!KilnExtension::TransformExtension::FindObjectWithTag(area->transform(),
                                                                          CheckPlayerInArea::CheckpointTag))
                    faults.push_back(file + ": " + area->name() + ": no respawn point tagged \"Checkpoint\"");
            engine::Object::DestroyImmediate(root);
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Works on the text of the files and loads no templates: the JSON of all lands is joined into one
// string, which is then searched for the path of each obstacle. Only a path written in a land's
// own file counts, not one reached through another prefab.
TEST_F(ContentCheck, EveryObstacleKindStandsOnSomeLand) {
    const std::filesystem::path content = SKYHOP_SOURCE_DIR "/content";
    std::string lands;
    for (const auto& worldRef : worlds->Datas)
        for (const auto& landRef : worldRef->Datas) {
            // A file that cannot be opened adds no text. The missing template itself is reported
            // by the test of the templates.
            std::ifstream in(content / (landRef->TemplatePath() + ".json"));
            std::stringstream text;
            text << in.rdbuf();
            lands += text.str();
        }
    int kinds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content / "Prefabs" / "Obstacles")) {
        if (entry.path().extension() != ".json") continue;
        ++kinds;
        // The quotes are part of the search text. Without the closing one, an obstacle "Saw" would
        // pass wherever only "Saw Large" is placed.
        const std::string path = "\"Prefabs/Obstacles/" + entry.path().stem().string() + "\"";
        EXPECT_NE(lands.find(path), std::string::npos) << path << " is placed on no land";
    }
    // Guards against a run that passes because the folder held hardly any obstacles.
    EXPECT_GE(kinds, 10);
}

// The authored character's normal jump, measured: standing on flat ground, it runs forward at full
// stick and jumps once; the path of its feet is recorded step by step until it lands.
struct MeasuredJump {
    float apex = 0;                        // [m] above the take-off
    // One sample per physics step, in the order of the fall.
    std::vector<engine::Vector2> descent;  // (distance run, height) after the apex [m]
    // How far the jump has carried when it comes down to `rise` above the take-off [m].
    float Reach(float rise) const {
        // The samples are in order of time, so the first one at or below the height marks where
        // the jump comes down to it. With samples (3.0, 1.2), (3.4, 0.9) and (3.8, 0.5), a rise of
        // 0.8 gives 3.8. If no sample is that low the result is 0, and then every gap wider than 0
        // counts as too wide.
        for (const engine::Vector2& at : descent)
            if (at.y <= rise) return at.x;
        return 0;
    }
};

// Each platform of a world's climb, in order: a land's start pad, its steps, then the next land's
// start pad; the last land climbs on to its summit. The measured jump must clear every gap with a
// margin: the rise within 80 % of its apex, the gap within 80 % of its reach at that rise.
TEST_F(ContentCheck, EveryClimbCanBeMadeWithTheAuthoredNormalJump) {
    // Filled once by the block below and used as the yardstick for every world. Measuring the
    // authored character keeps the check in step with changes to its speed, jump or gravity.
    MeasuredJump jump;
    {
        auto* ground = engine::GameObject::Create("Flat Ground");
        // The box is 1 m thick and centred at y -0.5, so its top lies at y 0. It reaches 200 m
        // from the centre to each side, room enough for the run.
        ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
        ground->transform()->SetPosition({0, -0.5f, 0});
        auto playerTemplate = engine::Resources::LoadTemplate("Prefabs/Player");
        ASSERT_NE(playerTemplate, nullptr);
        auto* player = engine::Instantiate<PlayerController>(playerTemplate, engine::Vector3(0, 1.1f, 0),
                                                             engine::Quaternion::identity());
        ASSERT_NE(player, nullptr);
        player->SetIsActivated(true);
        // The character starts a little above the ground and has 60 steps of 0.02 s, 1.2 s in all,
        // to settle. The take-off height is read only after that, so it is the height of a
        // standing character.
        loop.Run(60, 0.02f);
        ASSERT_TRUE(player->IsGrounded());
        const engine::Vector3 takeOff = player->transform()->position();
        // No step runs between the stick input and the jump, so the jump is made from a standstill
        // without a run-up.
        player->ChangeInput({0, 1});
        player->Jump();
        // The character may still count as grounded in the first steps after the jump. Landing is
        // therefore only looked for once it has been seen off the ground.
        bool left = false;
        // At most 500 steps of 0.02 s, 10 s of flight, so a character that never lands cannot hang
        // the test.
        for (int frame = 0; frame < 500; ++frame) {
            loop.Step(0.02f);
            const engine::Vector3 at = player->transform()->position() - takeOff;
            // Each new highest point throws away the samples so far, so in the end only those
            // after the apex remain. Heights of 0.4, 0.9, 1.1, 1.0 and 0.6 m leave an apex of 1.1
            // and the samples 1.0 and 0.6.
            if (at.y > jump.apex) {
                jump.apex = at.y;
                jump.descent.clear();
            } else {
                jump.descent.push_back({std::hypot(at.x, at.z), at.y});
            }
            left = left || !player->IsGrounded();
            if (left && player->IsGrounded()) break;
        }
        ASSERT_TRUE(left) << "the jump never left the ground";
        // A jump this low would turn nearly every platform into a fault, so the measurement itself
        // is reported instead.
        ASSERT_GT(jump.apex, 0.5f);
        // The character and its ground must be gone before the lands are placed, so they do not
        // stand among the platforms.
        engine::Object::DestroyImmediate(player->gameObject());
        engine::Object::DestroyImmediate(ground);
    }

    std::vector<std::string> faults;
    int gaps = 0;
    for (const auto& worldRef : worlds->Datas) {
        // The collider is borrowed from the placed land, so a Platform is valid only until the
        // lands are destroyed at the end of the round.
        struct Platform {
            std::string file, name;
            engine::Collider* collider;
        };
        // One chain for the whole world, so the gap from the last step of one land to the start
        // pad of the next is checked like any other. All lands of the world therefore stay placed
        // until the chain has been walked.
        std::vector<Platform> chain;
        std::vector<engine::GameObject*> placed;
        for (const auto& landRef : worldRef->Datas) {
            Island* island = PlaceLand(landRef.get());
            ASSERT_NE(island, nullptr) << landRef->TemplatePath();
            placed.push_back(island->gameObject());
            const std::string file = landRef->TemplatePath() + ".json";
            engine::Transform* pad = island->transform()->Find("Start Pad");
            engine::Transform* climb = island->transform()->Find("Climb");
            // A land without these parts adds nothing to the chain. Its neighbours then become
            // adjacent, so a gap fault may follow from this one.
            if (pad == nullptr || climb == nullptr) {
                faults.push_back(file + ": needs \"Start Pad\" and \"Climb\"");
                continue;
            }
            chain.push_back({file, "Start Pad", pad->GetComponent<engine::Collider>()});
            // The order of the children under "Climb" is taken as the order of the climb. A step
            // that is moved in the hierarchy is measured against different neighbours.
            for (int i = 0; i < climb->childCount(); ++i) {
                engine::Transform* step = climb->GetChild(i);
                chain.push_back(
                    {file, "Climb/" + step->gameObject()->name(), step->GetComponent<engine::Collider>()});
            }
        }
        loop.Step();  // the colliders join the physics world
        // Written as i + 1 < size because size() - 1 would wrap round for an empty chain.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            const Platform& from = chain[i];
            const Platform& to = chain[i + 1];
            // If both colliders are missing, the first platform is named here and the second in
            // the next round, when it is the one climbed from, or not at all if it ends the chain.
            if (from.collider == nullptr || to.collider == nullptr) {
                faults.push_back((from.collider ? to.file + ": " + to.name : from.file + ": " + from.name) +
                                 ": a platform of the climb needs a collider");
                continue;
            }
            // The nearest points of the two shapes, by alternating projections (both are convex).
            engine::Vector3 p = from.collider->bounds().center(), q = to.collider->bounds().center();
            // Each pass moves p to the point of the first shape nearest to q, then q to the point
            // of the second nearest to p. For two boxes 4 m wide, level with each other and
            // centred at x 0 and x 7, q starts at 7, p becomes 2 and q becomes 5: a gap of 3 m.
            // Rotated shapes need more passes to settle.
            for (int k = 0; k < 16; ++k) {
                p = from.collider->ClosestPoint(q);
                q = to.collider->ClosestPoint(p);
            }
            // The gap is horizontal only. The height is judged separately by the tops of the two
            // bounds, since the player stands on top of the platforms.
            const float gap = std::hypot(q.x - p.x, q.z - p.z);
            const float rise = to.collider->bounds().max().y - from.collider->bounds().max().y;
            ++gaps;
            // The rise has to be tested first: for a height above the apex, Reach would return its
            // very first sample, as if the jump got there. With an apex of 2.0 m the limit is 1.6
            // m, so a rise of 1.7 m is a fault. For a lower rise, a reach of 5 m allows a gap of
            // up to 4 m. A platform 1 m lower is measured with a rise of 0.
            if (rise > 0.8f * jump.apex) {
                faults.push_back(
                    to.file + ": " + to.name +
                    Fmt(": %.2f m above the platform before; the jump's apex is %.2f m", rise, jump.apex));
            } else if (const float reach = jump.Reach(std::max(0.0f, rise)); gap > 0.8f * reach) {
                // A lower platform is no harder than one at the same height.
                faults.push_back(
                    to.file + ": " + to.name +
                    Fmt(": %.2f m gap with a %.2f m rise; the jump carries %.2f m", gap, rise, reach));
            }
        }
        // The next world is placed without any of these lands, whose colliders the chain pointed
        // to until now.
        for (engine::GameObject* land : placed) engine::Object::DestroyImmediate(land);
    }
    // Shows that the chains were really built and walked; without it, worlds with no platforms
    // would pass.
    EXPECT_GT(gaps, 40);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace

namespace {

// The screens of GUI/: each file, instantiated at the root of the scene.
std::vector<std::string> ScreenFiles() {
    // File names without their extension, which also serve as the names the screens are looked up
    // by. They are sorted because a directory iterator gives no fixed order, and the faults should
    // come out alike on each run.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SKYHOP_SOURCE_DIR "/content/GUI"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Position, then size, in whole pixels, as in "(10, 20) 100 x 40".
std::string RectText(const engine::Rect& r) {
    return Fmt("(%.0f, %.0f) ", r.x, r.y) + Fmt("%.0f x %.0f", r.width, r.height);
}

// The upright rectangle around the four corners, which also holds for a rotated or mirrored
// element. Corners (10, 20), (10, 60), (110, 60) and (110, 20) give a rectangle at (10, 20) of 100
// x 40. The callers compare the result with the screen in pixels.
engine::Rect ScreenRectOf(const engine::RectTransform* rt) {
    std::array<engine::Vector3, 4> c;
    rt->GetWorldCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const engine::Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

TEST_F(ContentCheck, EveryScreenCarriesItsClassAnimationCanvasAndCloseButtons) {
    std::vector<std::string> faults;
    for (const std::string& name : ScreenFiles()) {
        const std::string file = "GUI/" + name + ".json";
        auto screenTemplate = engine::Resources::LoadTemplate("GUI/" + name);
        if (!screenTemplate) {
            faults.push_back(file + ": does not load");
            continue;
        }
        engine::GameObject* root = engine::Instantiate(screenTemplate);
        ASSERT_NE(root, nullptr) << file;
        if (root->GetComponent<engine::Canvas>() == nullptr ||
            root->GetComponent<engine::CanvasScaler>() == nullptr)
            faults.push_back(file +
                             ": /template/components: a screen root needs a Canvas and a CanvasScaler");
        // Screens opened by name; the connectivity watcher is placed in the game scene instead.
        auto* gui = root->GetComponent<KilnExtension::GUI::BaseGUI>();
        // A root without a BaseGUI is accepted only if it is the connectivity watcher. Either way
        // the remaining checks are skipped, since they concern screens opened by name.
        if (gui == nullptr) {
            if (root->GetComponent<KilnExtension::GUI::NoInternetGUI>() == nullptr)
                faults.push_back(file + ": /template/components: the root has no screen class");
            engine::Object::DestroyImmediate(root);
            continue;
        }
        // The class's own name and the file name must agree, because a screen is looked up by that
        // one name.
        if (gui->GuiName() != name)
            faults.push_back(file + ": /template/components: the root's screen is " + gui->GuiName() +
                             ", so GUIController would never find it under " + name);
        // A GUIAnim is needed on every screen, a CanvasGroup only when the list of animations is
        // not empty.
        auto* anim = root->GetComponent<KilnExtension::Animation::GUIAnim>();
        if (anim == nullptr)
            faults.push_back(file + ": /template/components: the root has no GUIAnim");
        else if (!anim->anims().empty() && root->GetComponent<engine::CanvasGroup>() == nullptr)
            faults.push_back(file + ": /template/components: a root with animations needs a CanvasGroup");
        // Screens that are not popups have no such list and are passed over. A popup without close
        // buttons passes; what counts as a fault is an entry that refers to nothing.
        if (auto* popup = dynamic_cast<KilnExtension::GUI::BasePopupGUI*>(gui))
            for (std::size_t i = 0; i < popup->closeButtons.size(); ++i)
                if (!popup->closeButtons[i])
                    faults.push_back(file + ": closeButtons/" + std::to_string(i) + ": not set");
        engine::Object::DestroyImmediate(root);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A person reads every screen on a desktop window and on phones held either way: every text
// and button lies on the screen, texts are tall enough for their font and at least 14 px, no
// two buttons of a screen overlap and no text lies under a button not its own.
TEST_F(ContentCheck, EveryScreenFitsDesktopAndPhoneScreens) {
    // Each screen is built afresh at each size, since its layout and scale depend on the
    // resolution. Sizes are in pixels.
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{1280, 720}, {1080, 2340}, {2340, 1080}, {720, 1280}};
    // The resolution is shared by the whole process, so the one found here is put back at the end
    // for the tests that follow.
    const Screen before{engine::Screen::width(), engine::Screen::height()};
    std::vector<std::string> faults;
    for (const Screen& size : screens) {
        engine::Screen::SetResolution(size.width, size.height, false);
        const std::string at = " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        // One pixel wider than the screen on each side, so rounding at an edge is no fault: at a
        // width of 1280 an element may reach from -1 to 1281.
        const engine::Rect screenRect{-1, -1, size.width + 2.0f, size.height + 2.0f};
        for (const std::string& name : ScreenFiles()) {
            engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate("GUI/" + name));
            ASSERT_NE(root, nullptr) << name;
            // No loop step runs here, so the layout has to be forced before sizes and the scale
            // factor are read.
            engine::Canvas::ForceUpdateCanvases();
            const float scale = root->GetComponent<engine::Canvas>()->scaleFactor();
            const std::string file = "GUI/" + name + ".json: ";
            // Inactive texts are included, so parts of a screen that are shown only later have to
            // fit as well.
            for (auto* text : root->GetComponentsInChildren<engine::Text>(true)) {
                const engine::Rect r = ScreenRectOf(text->rectTransform());
                const std::string where = file + text->gameObject()->name() + at;
                if (!screenRect.Contains(r.min()) || !screenRect.Contains(r.max()))
                    faults.push_back(where + ": text off the screen " + RectText(r));
                // Font sizes are in canvas units, and the scale factor turns them into pixels:
                // size 24 at a scale of 0.5 is 12 px and too small.
                if (text->fontSize() * scale < 14) faults.push_back(where + ": text smaller than 14 px");
                // Half a pixel is allowed for rounding. A font of 20 at a scale of 1.5 needs 30
                // px, so a box of 29.6 px passes and one of 29.4 px does not.
                if (r.height + 0.5f < text->fontSize() * scale)
                    faults.push_back(where + ": text box lower than its font");
            }
            const auto buttons = root->GetComponentsInChildren<engine::Button>(true);
            // A text outside every button must not lie under one (a title under a close button).
            for (auto* text : root->GetComponentsInChildren<engine::Text>(true)) {
                // A button's own label lies on its button by design, so only texts that belong to
                // no button are compared.
                if (text->GetComponentInParent<engine::Button>(true) != nullptr) continue;
                const engine::Rect r = ScreenRectOf(text->rectTransform());
                for (auto* button : buttons)
                    if (r.Overlaps(ScreenRectOf(button->GetComponent<engine::RectTransform>())))
                        faults.push_back(file + text->gameObject()->name() + " and " +
                                         button->gameObject()->name() + at + ": a text lies under a button");
            }
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const engine::Rect a = ScreenRectOf(buttons[i]->GetComponent<engine::RectTransform>());
                if (!screenRect.Contains(a.min()) || !screenRect.Contains(a.max()))
                    faults.push_back(file + buttons[i]->gameObject()->name() + at +
                                     ": button off the screen " + RectText(a));
                // Starting at i + 1 compares each pair once and never a button with itself.
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    const engine::Rect b = ScreenRectOf(buttons[j]->GetComponent<engine::RectTransform>());
                    if (a.Overlaps(b))
                        faults.push_back(file + buttons[i]->gameObject()->name() + " and " +
                                         buttons[j]->gameObject()->name() + at + ": buttons overlap");
                }
            }
            engine::Object::DestroyImmediate(root);
        }
    }
    engine::Screen::SetResolution(before.width, before.height, false);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

namespace {

// The game screen's heads-up parts together, as a player sees them: the ranking with its connect
// lines, the booster buttons, the land banner and buttons of the home screen and the touch
// buttons. None covers another on a desktop window, a 4:3 one and phones held sideways (the game
// plays in landscape); the rows' texts stay readable.
TEST_F(ContentCheck, TheGameScreenRankingClearsTheBannerTheBoostersAndTheButtons) {
    // A template and the paths, below its root, of the elements that take up room on the screen.
    // Only these are measured, because a root can span the whole screen and would then overlap
    // everything.
    struct Part {
        const char* templatePath;
        std::vector<const char*> children;
    };
    const Part ranking{"Prefabs/Bots/Rank UI", {"Rank Panel", "Rank Panel/Connect Lines"}};
    const Part others[] = {
        {"GUI/HomeGUI",
         {"Top Bar", "Buttons/Setting Button", "Buttons/Skin Shop Button", "Buttons/Map Button"}},
        {"Prefabs/BoosterButtons", {"Double Jump", "Jetpack"}},
        {"Prefabs/GameInput", {"Walk Buttons/Jump", "Fly Buttons/Up", "Fly Buttons/Down"}},
    };
    struct Size {
        int width, height;
    };
    // Landscape only, from a narrow 4:3 window to a wide phone.
    const Size sizes[] = {{1280, 720}, {1024, 768}, {1560, 720}, {2340, 1080}};
    const Size before{engine::Screen::width(), engine::Screen::height()};
    std::vector<std::string> faults;
    for (const Size& size : sizes) {
        engine::Screen::SetResolution(size.width, size.height, false);
        const std::string at = " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        const engine::Rect screen{-1, -1, size.width + 2.0f, size.height + 2.0f};
        std::vector<engine::GameObject*> roots;
        struct Placed {
            std::string name;
            engine::Rect rect;
        };
        // Instantiates one template, lays it out and adds the named children to the given list
        // with their rectangles. The root is kept in roots, so all templates stand together until
        // the round ends. A path that is not found is a fatal failure, so a renamed child cannot
        // drop out of the check unnoticed.
        auto place = [&](const Part& part, std::vector<Placed>& out) {
            engine::GameObject* root =
                engine::Instantiate(engine::Resources::LoadTemplate(part.templatePath));
            ASSERT_NE(root, nullptr) << part.templatePath;
            roots.push_back(root);
            engine::Canvas::ForceUpdateCanvases();
            for (const char* child : part.children) {
                engine::Transform* t = root->transform()->Find(child);
                ASSERT_NE(t, nullptr) << part.templatePath << ": " << child;
                out.push_back({std::string(part.templatePath) + ": " + child,
                               ScreenRectOf(t->gameObject()->GetComponent<engine::RectTransform>())});
            }
        };
        // The ranking is kept apart from the rest because its parts are compared with all the
        // others but not with each other: the connect lines are a child of the panel.
        std::vector<Placed> rank, rest;
        place(ranking, rank);
        for (const Part& part : others) place(part, rest);
        for (const Placed& r : rank) {
            if (!screen.Contains(r.rect.min()) || !screen.Contains(r.rect.max()))
                faults.push_back(r.name + at + ": off the screen " + RectText(r.rect));
            for (const Placed& o : rest)
                if (r.rect.Overlaps(o.rect)) faults.push_back(r.name + " covers " + o.name + at);
        }
        for (std::size_t i = 0; i < rest.size(); ++i)
            for (std::size_t j = i + 1; j < rest.size(); ++j)
                if (rest[i].rect.Overlaps(rest[j].rect) &&
                    rest[i].name.substr(0, 8) != rest[j].name.substr(0, 8))
                    faults.push_back(rest[i].name + " covers " + rest[j].name + at);
        // Rows: the item template under the ranking's scale.
        const float scale = roots[0]->GetComponent<engine::Canvas>()->scaleFactor();
        engine::GameObject* row =
            engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Bots/Rank Item"));
        ASSERT_NE(row, nullptr);
        for (auto* text : row->GetComponentsInChildren<engine::Text>(true))
            if (text->fontSize() * scale < 14)
                faults.push_back("Prefabs/Bots/Rank Item: " + text->gameObject()->name() + at +
                                 ": smaller than 14 px");
        engine::Object::DestroyImmediate(row);
        // Everything goes before the next size is set, so each round measures freshly built parts
        // only.
        for (engine::GameObject* root : roots) engine::Object::DestroyImmediate(root);
    }
    engine::Screen::SetResolution(before.width, before.height, false);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
