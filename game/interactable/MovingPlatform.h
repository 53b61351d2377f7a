// A platform that shuttles between waypoints, carrying the characters standing on it.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine
class TriggerArea;

// Moves after every physics step (once the step's contacts are reported) toward the current
// waypoint, snaps onto it when one step would reach it, then waits waitTime before heading for
// the next (cyclically, or backwards with reverseDirection). The riders in the child TriggerArea
// move by the platform's own displacement in the same step.
class MovingPlatform : public engine::Behaviour {
public:
    float movementSpeed = 10;       // [m/s], >= 0
    bool reverseDirection = false;  // visit the waypoints in reverse list order
    float waitTime = 1;             // pause at each reached waypoint [s of game time], >= 0
    std::vector<engine::Ref<engine::Transform>> waypoints;  // visited cyclically
    bool needPlayerInPlatform = false;                      // move only while a rider is in the area

    // One movement step over the physics step's duration (Time::fixedDeltaTime()).
    void MovePlatform();
    // Next waypoint (wrapping at both ends), then the pause.
    void UpdateWaypoint();

    bool IsWaiting() const { return isWaiting; }
    int CurrentWaypointIndex() const { return currentWaypointIndex; }
    engine::Transform* CurrentWaypoint() const { return currentWaypoint.get(); }
    TriggerArea* Area() const { return triggerArea.get(); }

    void Reflect(engine::Reflector& r) override;
    // Locks the body (no rotation, no gravity, kinematic), finds the rider area, takes the first
    // waypoint and starts moving and waiting.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine IEWait();
    void StartMoving();
    void StopMoving();

    bool isWaiting = false;
    engine::Ref<engine::Rigidbody> r;
    engine::Ref<TriggerArea> triggerArea;
    int currentWaypointIndex = 0;
    engine::Ref<engine::Transform> currentWaypoint;
    bool started = false;
    bool moving = false;
};
