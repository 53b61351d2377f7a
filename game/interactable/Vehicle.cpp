/*
 * Carries the player along a path of waypoints. A contact attaches the character to the container
 * and starts the path tween; the ride ends once the character neither touches the vehicle nor
 * stands on it. The contact callbacks record the rider and whether it touches, and FixedUpdate
 * uses both to notice a rider who leaves after the contact has already ended.
 */
#include "game/interactable/Vehicle.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"
#include "game/manager/TagNames.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"

namespace {

constexpr int PathResolution = 10;

// The character that rides: the player controller's object, so the whole character moves and
// not the object it happens to be placed under (the game manager keeps it under its own).
engine::Transform* CharacterOf(const engine::Collision& collision) {
    engine::Collider* other = collision.collider();
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return nullptr;
    if (auto* controller = other->GetComponentInParent<PlayerController>(true))
        return controller->transform();
    // Without a controller above the collider, the object reported by the collision rides instead.
    return collision.transform();
}

}  // namespace

void Vehicle::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("waypoints", waypoints);
    r.Field("duration", duration);
    r.Field("playerContainer", playerContainer);
}

void Vehicle::OnCollisionEnter(const engine::Collision& collision) {
    engine::Transform* character = CharacterOf(collision);
    if (character == nullptr) return;
    touching = true;
    rider = character;
    if (engine::Transform* container = playerContainer.get()) character->SetParent(container, true);
    // The rider is attached before this check, so a vehicle without waypoints still takes the
    // player on but does not set off.
    if (waypoints.empty()) return;
    std::vector<engine::Vector3> path;
    path.reserve(waypoints.size());
    // Positions are copied at boarding, so moving a waypoint later does not alter this run. Empty
    // references are skipped.
    for (const auto& point : waypoints)
        if (point) path.push_back(point->position());
    if (path.empty()) return;
    engine::DOPath(transform(), path, duration, engine::PathType::CatmullRom, engine::PathMode::Full3D,
                   PathResolution)
        .SetEase(engine::Ease::Linear);
}

void Vehicle::OnCollisionExit(const engine::Collision& collision) {
    engine::Transform* character = CharacterOf(collision);
    if (character == nullptr) return;
    touching = false;
    // If the motor still finds the vehicle underfoot, the rider is kept and FixedUpdate takes over
    // the check.
    if (!StandsOnMe(character)) Detach();
}

void Vehicle::FixedUpdate() {
    if (touching || !rider) return;
    if (!StandsOnMe(rider.get())) Detach();
}

bool Vehicle::StandsOnMe(const engine::Transform* character) const {
    const Mover* motor = character != nullptr ? character->GetComponent<Mover>() : nullptr;
    const engine::Collider* ground = motor != nullptr ? motor->GetGroundCollider() : nullptr;
    // The ground must belong to this very vehicle: stepping across to another one ends the ride
    // here.
    return ground != nullptr && motor->IsGrounded() && ground->GetComponentInParent<Vehicle>(true) == this;
}

void Vehicle::Detach() {
    engine::Transform* character = rider.get();
    rider = nullptr;
    // The parent is cleared only while the character is still under the container, so one that has
    // been attached elsewhere meanwhile stays there.
    if (character != nullptr && playerContainer && character->IsChildOf(playerContainer.get()))
        character->SetParent(nullptr, true);
}
