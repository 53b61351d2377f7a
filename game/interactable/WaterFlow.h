// A water current: pushes the player's body along it every physics step it is inside.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/interactable/Direction.h"

// The player controller sets its body's velocity anew each step, so the push adds a steady
// drift of force / mass [m/s] along the current instead of building up.
class WaterFlow : public engine::Behaviour {
public:
    float force = 5;  // impulse per physics step [N s]
    Direction flowDirection = Direction::Forward;

    void OnTriggerStay(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;
};
