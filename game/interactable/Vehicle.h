// A platform that sets off along a smooth path when the player boards it, carrying the player.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

// The ride lasts while the player touches the vehicle. The character motor holds the player's
// collider a step's height above the ground it stands on, so after a landing the physical contact
// ends at once: standing on the vehicle (the motor's ground sensor on one of its colliders)
// counts as touching it too.
class Vehicle : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(Vehicle, engine::Behaviour)

    std::vector<engine::Ref<engine::Transform>> waypoints;  // the path, through their current positions
    float duration = 5;                                     // time along the whole path [s of game time], > 0
    engine::Ref<engine::Transform> playerContainer;         // the player rides attached to it

    // At the start of a contact with a collider tagged "Player": the player's character (its
    // PlayerController's object, or the touching body's object) is attached to playerContainer,
    // and the vehicle sets off along the Catmull-Rom path through the waypoints at constant speed;
    // a run already going is not stopped.
    void OnCollisionEnter(const engine::Collision& collision) override;
    // At the end of the contact, unless the player still stands on the vehicle, the character goes
    // back to the top level of the scene.
    void OnCollisionExit(const engine::Collision& collision) override;
    // Ends the ride of a player who no longer touches the vehicle nor stands on it.
    void FixedUpdate() override;

    engine::Transform* Rider() const { return rider.get(); }

    void Reflect(engine::Reflector& r) override;

private:
    bool StandsOnMe(const engine::Transform* character) const;
    void Detach();

    engine::Ref<engine::Transform> rider;
    bool touching = false;
};
