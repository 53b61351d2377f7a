// A bomb on the course: touching it blows the player upward, and it is gone for a while.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "game/interactable/InteractableObject.h"

class Bomb : public InteractableObject {
public:
    float bounceForce = 15;  // upward speed given to the player [m/s], 0..50
    float inactiveTime = 5;  // hidden after exploding [s of game time], >= 0

    // The "Explosion" effect at the bomb, hides the bomb's object and brings it back after
    // inactiveTime. Ignored while the bomb is already waiting to come back.
    void Explode();
    // Shows the bomb again where it was.
    void Reactivate();

    bool IsWaitingToReactivate() const { return reactivateCall.IsActive(); }

    // The jump kick without animation (PlayerController::AddMomentum with bounceForce) for the
    // scene's player, then Explode().
    void OnPlayerCollision() override;
    void OnPlayerNoCollision() override {}

    void Reflect(engine::Reflector& r) override;
    void OnDestroy() override;

private:
    engine::TweenHandle reactivateCall;
};
