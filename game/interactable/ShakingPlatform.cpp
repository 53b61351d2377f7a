/*
 * Shakes, drops, hides and later restores the platform once the player touches it. The contact
 * starts IEShakeAndFall, which jitters the position, then releases the body to gravity and
 * schedules two delayed calls: Deactivate hides the platform and Reactivate puts it back.
 * hasInteracted stays set until the return, so contacts in between start no second cycle.
 */
#include "game/interactable/ShakingPlatform.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "kiln/audio/VFXManager.h"

using engine::Vector3;

void ShakingPlatform::Reflect(engine::Reflector& r) {
    InteractableObject::Reflect(r);
    r.Field("shakeDuration", shakeDuration);
    r.Field("inactiveDuration", inactiveDuration);
    r.Field("activeDuration", activeDuration);
    r.Field("shakeAmount", shakeAmount);
}

void ShakingPlatform::Start() {
    InteractableObject::Start();
    // Both the shake and the return use this pose, so a platform moved elsewhere after its start
    // jumps back here on the next contact.
    originalPosition = transform()->position();
    originalRotation = transform()->rotation();
    rb = GetComponent<engine::Rigidbody>();
}

void ShakingPlatform::OnPlayerCollision() {
    if (hasInteracted) return;
    hasInteracted = true;
    StartRoutine(IEShakeAndFall());
}

engine::Routine ShakingPlatform::IEShakeAndFall() {
    float t = 0;
    while (t < shakeDuration) {
        const Vector3 p = engine::Random::insideUnitSphere();
        // Offsets the stored position, not the current one, so the jitter cannot drift; each axis
        // stays within its shakeAmount.
        transform()->SetPosition(originalPosition +
                                 Vector3(p.x * shakeAmount.x, p.y * shakeAmount.y, p.z * shakeAmount.z));
        co_await engine::NextFrame{};
        // Counts at a quarter of game time: a shakeDuration of 0.5 shakes for about 2 s.
        t += engine::Time::deltaTime() * 0.25f;
    }
    if (engine::Rigidbody* body = rb.get()) {
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
    }
    // Delayed calls rather than waits: the platform's routines stop once it is hidden.
    reactivateCall = engine::Tweens::DelayedCall(
                         activeDuration, [this] { Reactivate(); }, false)
                         .SetTarget(this);
    // Both delays run from the start of the fall: with inactiveDuration 2 and activeDuration 5 the
    // platform falls for 2 s and stays hidden for 3 s.
    deactivateCall = engine::Tweens::DelayedCall(
                         inactiveDuration, [this] { Deactivate(); }, false)
                         .SetTarget(this);
}

void ShakingPlatform::Deactivate() {
    deactivateCall.Kill();
    gameObject()->SetActive(false);
    // The position is where the fall has brought the platform, not its original place.
    if (VFXManager* vfx = VFXManager::Instance()) vfx->SpawnVFX("FallingRock", transform()->position());
}

void ShakingPlatform::Reactivate() {
    reactivateCall.Kill();
    // A return before the hiding (activeDuration < inactiveDuration) must not be undone by it.
    deactivateCall.Kill();
    gameObject()->SetActive(true);
    if (engine::Rigidbody* body = rb.get()) {
        // Drop the fall's speed while the body still takes velocity writes.
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    // Set after the body is kinematic again, so gravity does not pull the restored platform down.
    transform()->SetPositionAndRotation(originalPosition, originalRotation);
    hasInteracted = false;
}

void ShakingPlatform::OnDestroy() {
    deactivateCall.Kill();
    reactivateCall.Kill();
}
