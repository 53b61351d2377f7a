#include "apps/skyhop/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "apps/skyhop/GameScript.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/input/PointerEvent.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/render/Camera.h"
#include "game/checkpoint/Checkpoint.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/gameplay/WorldGate.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"

namespace skyhop {

namespace {
constexpr float kFeet = 1.0f;             // the character's pivot is its capsule centre, this high [m]
constexpr float kLinkMatch = 1.2f;        // a path corner this near a link's end belongs to it [m]
constexpr float kSnap = 3.0f;             // target points are snapped to the mesh within this [m]
constexpr float kStrafeCos = 0.38f;       // cos 67.5 deg: the eight key directions' sectors
constexpr float kCheckpointWalk = 12.0f;  // a pending checkpoint this near is walked to straight [m]
constexpr float kCheckpointRise = 2.5f;
constexpr float kGateWalk = 4.0f;  // this near the last land's end point, the next-world gate is walked to
                                   // [m]   // ... when it stands this little above or below the feet [m]

// The popups that stop the climb, the one drawn on top first, with the button that closes each.
struct Popup {
    const char* screen;
    const char* button;
};
constexpr Popup kPopups[] = {
    {"RateGUI", "RateGUI/Panel/Close Button"},
    {"RewardGUI", "RewardGUI/Panel/Close Button"},
    {"BackToLandGUI", "BackToLandGUI/Panel/Close Button"},
    {"CheckpointGUI", "CheckpointGUI/Panel/Next Button"},
};

float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

Autopilot::Autopilot() {
    engine::Debug::Log("Autopilot on: the player climbs by itself");
}

Autopilot::~Autopilot() {
    Apply(Keys{});
    if (jumpHeld) engine::InputFeed::KeyUp(engine::KeyCode::Space);
}

// The course's navigation is switched on only while bots use an area; the autopilot needs all of it.
void Autopilot::WakeCourse() {
    NPBot::ParkourAreaManager* areas = NPBot::ParkourAreaManager::Ins();
    if (areas == nullptr || areas->TotalArea() == lastAreaCount) return;
    lastAreaCount = areas->TotalArea();
    for (const auto& area : areas->Areas()) {
        if (!area) continue;
        area->alwayActive = true;
        area->EnableNavmesh(true);
    }
}

bool Autopilot::IsLinkStart(const engine::Vector3& corner, const engine::Vector3& next) const {
    const NPBot::ParkourAreaManager* areas = NPBot::ParkourAreaManager::Ins();
    if (areas == nullptr) return false;
    for (const auto& area : areas->Areas()) {
        if (!area) continue;
        for (const auto& ref : area->links) {
            const engine::NavMeshLink* link = ref.get();
            if (link == nullptr) continue;
            if (Flat(link->WorldStart(), corner) < kLinkMatch && Flat(link->WorldEnd(), next) < kLinkMatch)
                return true;
        }
    }
    return false;
}

void Autopilot::Apply(const Keys& keys) {
    auto key = [](bool was, bool now, engine::KeyCode code) {
        if (was == now) return;
        if (now)
            engine::InputFeed::KeyDown(code);
        else
            engine::InputFeed::KeyUp(code);
    };
    key(held.w, keys.w, engine::KeyCode::W);
    key(held.a, keys.a, engine::KeyCode::A);
    key(held.s, keys.s, engine::KeyCode::S);
    key(held.d, keys.d, engine::KeyCode::D);
    held = keys;
}

// The movement is camera-relative: the key pair closest to the wanted direction, as seen from
// the camera's yaw.
void Autopilot::Steer(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Vector3 want(to.x - from.x, 0, to.z - from.z);
    const float length = want.magnitude();
    if (length < 0.05f) {
        Apply(Keys{});
        return;
    }
    want = want / length;
    const engine::Camera* camera = engine::Camera::main();
    const float yaw = camera != nullptr ? camera->transform()->eulerAngles().y : 0.0f;
    const engine::Vector3 local = engine::Quaternion::Euler(0, -yaw, 0) * want;
    Keys keys;
    keys.w = local.z > kStrafeCos;
    keys.s = local.z < -kStrafeCos;
    keys.d = local.x > kStrafeCos;
    keys.a = local.x < -kStrafeCos;
    Apply(keys);
}

bool Autopilot::HandlePopup() {
    const Popup* open = nullptr;
    for (const Popup& p : kPopups)
        if (ScreenOpen(p.screen)) {
            open = &p;
            break;
        }
    if (open == nullptr) {
        popup = nullptr;
        return false;
    }
    Apply(Keys{});
    if (popup != open->screen) {
        popup = open->screen;
        popupFrames = 0;
    }
    ++popupFrames;
    if (popupFrames >= TapAfterFrames && (popupFrames - TapAfterFrames) % TapAgainFrames == 0) {
        engine::Vector2 at;
        if (LocateElement(open->button, at)) {
            engine::Debug::Log(std::string("Autopilot taps ") + open->button);
            engine::InputFeed::PointerDown(engine::kMouseLeft, at);
            engine::InputFeed::PointerUp(engine::kMouseLeft, at);
        }
    }
    return true;
}

const engine::Transform* Autopilot::PendingCheckpoint(const Island* here) const {
    if (here == nullptr) return nullptr;
    const Checkpoint* checkpoint = here->gameObject()->GetComponentInChildren<Checkpoint>();
    if (checkpoint == nullptr || checkpoint->IsOpeningScreen()) return nullptr;
    const IslandData* land = checkpoint->landData.get();
    if (land == nullptr || land->IsUnlocked()) return nullptr;
    return checkpoint->transform();
}

void Autopilot::Update() {
    if (jumpHeld) {
        engine::InputFeed::KeyUp(engine::KeyCode::Space);
        jumpHeld = false;
    }
    if (HandlePopup()) return;
    const GameManager* game = GameManager::Ins();
    const PlayerController* player = game != nullptr ? game->Player.get() : nullptr;
    IslandManager* islands = IslandManager::Ins();
    if (player == nullptr || islands == nullptr || !islands->IsInitilized || islands->IsLoading() ||
        !player->IsActivated()) {
        Apply(Keys{});
        return;
    }
    WakeCourse();
    const auto& lands = islands->Lands();
    if (lands.empty()) return;
    const int standing = islands->GetLandIndex(islands->StandingLand());
    if (standing != lastLand) {
        lastLand = standing;
        framesToReplan = 0;
    }
    const engine::Vector3 feet = player->transform()->position() - engine::Vector3(0, kFeet, 0);

    if (airborne) {
        // Carry on toward the landing while in the air; stop steering right above it.
        if (player->IsGrounded() && !player->IsJumping()) {
            airborne = false;
            framesToReplan = 0;
        } else {
            if (Flat(feet, landing) > ArriveDistance)
                Steer(feet, landing);
            else
                Apply(Keys{});
            return;
        }
    }

    const Island* next = standing + 1 < static_cast<int>(lands.size()) ? lands[standing + 1].get() : nullptr;
    const Island* here = lands[standing].get();
    // A land not yet reached is reached at its checkpoint first, which stands beside its start.
    if (const engine::Transform* checkpoint = PendingCheckpoint(here)) {
        const engine::Vector3 at = checkpoint->position();
        if (Flat(feet, at) < kCheckpointWalk && std::fabs(at.y - feet.y) < kCheckpointRise) {
            Steer(feet, at);
            return;
        }
    }
    const engine::Transform* goal =
        next != nullptr ? next->PlayerStartPosition() : (here != nullptr ? here->EndPoint() : nullptr);
    if (goal == nullptr) {
        Apply(Keys{});
        return;
    }
    // At the end of a world's last land, on through the gate into the next world.
    if (next == nullptr && Flat(feet, goal->position()) < kGateWalk) {
        for (const WorldGate* gate : here->gameObject()->GetComponentsInChildren<WorldGate>())
            if (gate->type == PortalGateType::Next && gate->isActivated) {
                Steer(feet, gate->transform()->position());
                return;
            }
    }
    engine::Vector3 target = goal->position() - engine::Vector3(0, kFeet, 0);
    if (--framesToReplan <= 0) {
        framesToReplan = ReplanFrames;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(target, hit, kSnap, engine::NavMesh::AllAreas))
            target = hit.position;
        if (!engine::NavMesh::CalculatePath(feet, target, engine::NavMesh::AllAreas, path))
            path.ClearCorners();
    }
    const std::vector<engine::Vector3>& corners = path.corners();
    if (corners.size() < 2) {
        Steer(feet, target);  // no mesh here: straight for it
        return;
    }
    // The first corner not yet passed.
    std::size_t i = 1;
    while (i + 1 < corners.size() && Flat(feet, corners[i]) < CornerReached &&
           !IsLinkStart(corners[i], corners[i + 1]))
        ++i;
    if (i + 1 < corners.size() && IsLinkStart(corners[i], corners[i + 1]) &&
        Flat(feet, corners[i]) < JumpReach && player->IsGrounded()) {
        engine::InputFeed::KeyDown(engine::KeyCode::Space);
        jumpHeld = true;
        airborne = true;
        landing = corners[i + 1];
        Steer(feet, landing);
        return;
    }
    Steer(feet, corners[i]);
}

}  // namespace skyhop
