// A wind zone: blows the player's body along it every physics step it is inside.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/interactable/Direction.h"

// As WaterFlow: a steady drift of blowForce / mass [m/s] while inside.
class WindZoneArea : public engine::Behaviour {
public:
    float blowForce = 5;  // impulse per physics step [N s]
    Direction directionBlow = Direction::Up;

    void OnTriggerStay(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;
};
