/*
 * Drives the platforms from one shared hook after the physics step. StartMoving lists a platform
 * and starts its wait routine; MoveAll then calls MovePlatform on the listed ones, which steps
 * toward the current waypoint and shifts the riders along. On arrival UpdateWaypoint picks the
 * next target and sets isWaiting, which blocks movement until IEWait clears it after waitTime.
 * StopMoving takes the platform off the list again.
 */
#include "game/interactable/MovingPlatform.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/interactable/TriggerArea.h"

using engine::Vector3;

namespace {

// The platforms that move, visited once per fixed step. Removal during a visit leaves a hole
// that is closed afterwards, so the visit never skips or repeats a platform.
struct MovingPlatforms {
    // Plain pointers that own nothing, so a platform must leave through StopMoving before it is
    // destroyed. Null marks a hole left during a visit.
    std::vector<MovingPlatform*> list;
    bool visiting = false;
    bool holes = false;
};

MovingPlatforms& Platforms() {
    static MovingPlatforms platforms;
    return platforms;
}

void MoveAll() {
    MovingPlatforms& all = Platforms();
    all.visiting = true;
    // Goes by index because a platform that starts during the visit is appended, which may
    // reallocate the list and would invalidate iterators. The size is read anew, so the newcomer
    // still moves in this pass.
    for (std::size_t i = 0; i < all.list.size(); ++i)
        if (MovingPlatform* platform = all.list[i]) platform->MovePlatform();
    all.visiting = false;
    if (all.holes) {
        std::erase(all.list, nullptr);
        all.holes = false;
    }
}

void InstallHook() {
    // One hook serves all platforms and stays installed; with an empty list it does nothing.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Loop::AddHook(engine::FrameOrder::AfterPhysicsStep, [] { MoveAll(); });
}

}  // namespace

void MovingPlatform::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("movementSpeed", movementSpeed);
    r.Field("reverseDirection", reverseDirection);
    r.Field("waitTime", waitTime);
    r.Field("waypoints", waypoints);
    r.Field("needPlayerInPlatform", needPlayerInPlatform);
}

void MovingPlatform::Start() {
    r = GetComponent<engine::Rigidbody>();
    triggerArea = GetComponentInChildren<TriggerArea>();
    if (engine::Rigidbody* body = r.get()) {
        body->SetFreezeRotation(true);
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
    if (waypoints.empty()) {
        engine::Debug::LogWarning("No waypoints have been assigned to 'MovingPlatform'!");
    } else {
        currentWaypointIndex = std::clamp(currentWaypointIndex, 0, static_cast<int>(waypoints.size()) - 1);
        currentWaypoint = waypoints[static_cast<std::size_t>(currentWaypointIndex)];
    }
    started = true;
    StartMoving();
}

void MovingPlatform::OnEnable() {
    // Start begins the movement the first time; a platform shown again resumes it.
    if (started) StartMoving();
}

void MovingPlatform::OnDisable() {
    StopMoving();
}

void MovingPlatform::StartMoving() {
    // A platform listed twice would take two steps per physics step and run two wait routines.
    if (moving) return;
    moving = true;
    InstallHook();
    Platforms().list.push_back(this);
    // Routines stop with a hidden object, so a platform shown again needs a new one. If it was
    // hidden during a pause, isWaiting is still set and the full waitTime starts over.
    StartRoutine(IEWait());
}

void MovingPlatform::StopMoving() {
    if (!moving) return;
    moving = false;
    MovingPlatforms& all = Platforms();
    auto it = std::find(all.list.begin(), all.list.end(), this);
    if (it == all.list.end()) return;
    if (all.visiting) {
        *it = nullptr;
        all.holes = true;
    } else {
        all.list.erase(it);
    }
}

engine::Routine MovingPlatform::IEWait() {
    while (true) {
        if (isWaiting) {
            co_await engine::WaitForSeconds(waitTime);
            isWaiting = false;
        }
        // Yields also when there is no pause to serve; without this the loop would never give
        // control back.
        co_await engine::NextFrame{};
    }
}

void MovingPlatform::MovePlatform() {
    if (waypoints.empty() || isWaiting) return;
    TriggerArea* area = triggerArea.get();
    if (needPlayerInPlatform && (area == nullptr || !area->HasBodies())) return;
    engine::Transform* target = currentWaypoint.get();
    if (target == nullptr) return;

    engine::Transform* self = transform();
    const Vector3 from = self->position();
    const Vector3 d = target->position() - from;
    const float distance = d.magnitude();
    // Scales d to the length of one step: at 10 m/s, 0.02 s and a distance of 5 m the factor is
    // 0.04 and the step 0.2 m. The threshold avoids dividing by a distance near zero.
    const Vector3 step = distance > 0.00001f ? d * (movementSpeed * engine::Time::fixedDeltaTime() / distance)
                                             : Vector3::zero();
    const float stepLength = step.magnitude();
    Vector3 moved = step;
    // With 0.15 m left, a 0.2 m step would overshoot, so platform and riders move just the
    // remaining 0.15 m. A zero step, as within 0.00001 m of the target, also counts as arrival.
    if (stepLength >= distance || stepLength == 0) {
        self->SetPosition(target->position());
        moved = d;
        UpdateWaypoint();
    } else {
        self->SetPosition(from + step);
    }

    if (area == nullptr) return;
    for (const auto& ref : area->rigidbodiesInTriggerArea) {
        if (engine::Rigidbody* rider = ref.get()) rider->SetPosition(rider->position() + moved);
    }
}

void MovingPlatform::UpdateWaypoint() {
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) return;
    currentWaypointIndex += reverseDirection ? -1 : 1;
    // With 3 waypoints, going forward from 2 gives 3 and wraps to 0; in reverse, 0 gives -1 and
    // wraps to 2.
    if (currentWaypointIndex >= count) currentWaypointIndex = 0;
    if (currentWaypointIndex < 0) currentWaypointIndex = count - 1;
    currentWaypoint = waypoints[static_cast<std::size_t>(currentWaypointIndex)];
    isWaiting = true;
}
