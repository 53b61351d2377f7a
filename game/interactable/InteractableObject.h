// The base of pieces that react to the player touching them (bombs, shaking platforms): turns
// the physics contacts of the player's collider into OnPlayerCollision / OnPlayerNoCollision.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

// A contact starts when a solid collider of the player (tag "Player" on the collider's object or
// on its body's object) begins to touch this piece, and ends when it stops touching; the engine
// reports both after the physics step (OnCollisionEnter / OnCollisionExit), so the piece needs a
// solid collider and one of the two sides a non-kinematic body (the player's has one). Triggers
// make no contacts. A piece that is hidden (inactive) receives no reports.
class InteractableObject : public engine::Behaviour {
public:
    // The piece's own collider, taken at the start call.
    engine::Ref<engine::Collider> objectCollider;

    // Takes objectCollider; an override calls the base first.
    void Start() override;

    // Whether `other` is one of the player's colliders.
    bool CheckColliderWithPlayer(const engine::Collider* other) const;

    // The player's collider began / stopped touching the piece.
    virtual void OnPlayerCollision() = 0;
    virtual void OnPlayerNoCollision() = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};
