// A bubble that pushes the player's body away when it touches it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class Bubble : public engine::Behaviour {
public:
    float force = 0;                  // strength of the explosion force at the centre [N]
    engine::Vector3 bounceDirection;  // from the player to the bubble at the last contact; not read

    // At the start of a contact with a collider tagged "Player" that has a body: an explosion
    // force centred on the bubble (radius 100 m, no upward modifier) for that physics step.
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Reflect(engine::Reflector& r) override;
};
