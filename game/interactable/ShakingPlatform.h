// A platform that shakes when the player touches it, then falls, vanishes and comes back.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "game/interactable/InteractableObject.h"

namespace engine {
class Rigidbody;
}

// resting -> shaking (4 x shakeDuration s) -> falling -> hidden (from inactiveDuration after the
// fall began) -> resting, back in place (activeDuration after the fall began). Contacts during
// the cycle are ignored. The object carries a Rigidbody, kinematic while resting.
class ShakingPlatform : public InteractableObject {
public:
    float shakeDuration = 2;     // length of the shaking in quarter seconds (4 x this many s), >= 0
    float inactiveDuration = 3;  // from the start of the fall until hidden [s of game time]
    float activeDuration = 5;    // from the start of the fall until back in place [s of game time]
    engine::Vector3 shakeAmount{0.1f, 0, 0.1f};  // shaking amplitude per axis [m]

    // Hides the platform and spawns the "FallingRock" effect at its position.
    void Deactivate();
    // Shows it at its authored placement, kinematic without gravity, ready to shake again.
    void Reactivate();

    bool HasInteracted() const { return hasInteracted; }
    const engine::Vector3& OriginalPosition() const { return originalPosition; }

    // Takes the authored placement and the body.
    void Start() override;
    void Reflect(engine::Reflector& r) override;
    void OnDestroy() override;

    // Starts the shake-and-fall unless one is under way.
    void OnPlayerCollision() override;
    void OnPlayerNoCollision() override {}

private:
    engine::Routine IEShakeAndFall();

    engine::Vector3 originalPosition;
    engine::Quaternion originalRotation;
    engine::Ref<engine::Rigidbody> rb;
    bool hasInteracted = false;
    engine::TweenHandle deactivateCall;
    engine::TweenHandle reactivateCall;
};
