/*
 * Computes a camera pose behind a follow target. Each update damps the target position, builds
 * shoulder and hand from it, shortens the arm where a sphere cast meets an obstacle, and then
 * damps the arm length. The damped position and the arm length carry over between frames, so
 * updates must run once per frame in order; an update without a valid previous state overwrites
 * both and so snaps into place.
 */
#include "engine/render/ThirdPersonFollow.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

// The remainders multiply, so the frame rate does not change the result: with time 0.5, one step
// of 0.25 leaves 0.1 of the gap and two leave 0.01. The negated tests also catch NaN.
float ThirdPersonFollow::DampFraction(float time, float deltaTime) {
    if (!(time > 0)) return 1;
    if (!(deltaTime > 0)) return 0;
    // 1% of the gap is left after `time` seconds, whatever the frame rate.
    return 1 - std::pow(0.01f, deltaTime / time);
}

namespace {

// Colliders on objects carrying one tag.
class TagFilter final : public ColliderFilter {
public:
    explicit TagFilter(const std::string& skippedTag) : tag(skippedTag) {}
    bool Skips(const Collider& collider) const override {
        const GameObject* owner = collider.gameObject();
        return owner && owner->CompareTag(tag);
    }

private:
    // A reference, not a copy: the filter must not outlive the string, which holds for the
    // temporary passed to the cast.
    const std::string& tag;
};

}  // namespace

// Returns maxDistance when the way is clear, else the distance to the nearest obstacle, never
// below 0. `hit` tells the two apart.
float ThirdPersonFollow::ClearDistance(const Vector3& from, const Vector3& direction, float maxDistance,
                                       bool& hit) {
    hit = false;
    if (!(maxDistance > 0)) return 0;
    // Applies the minimum again because the field is public and can change after loading.
    const float radius = CameraRadius > 0.001f ? CameraRadius : 0.001f;
    RaycastHit nearest;
    // Only the nearest obstacle matters; the ignored ones are skipped before any shape test (the
    // cast starts inside the player's own collider every frame).
    if (IgnoreTag.empty())
        hit = Physics::SphereCast(from, radius, direction, nearest, maxDistance, CameraCollisionFilter,
                                  QueryTriggerInteraction::Ignore);
    else
        hit = Physics::SphereCast(from, radius, direction, nearest, maxDistance, CameraCollisionFilter,
                                  QueryTriggerInteraction::Ignore, TagFilter(IgnoreTag));
    if (hit && !(nearest.distance() < maxDistance)) hit = false;  // touching only at the far end
    if (!hit) return maxDistance;
    return nearest.distance() > 0 ? nearest.distance() : 0;
}

void ThirdPersonFollow::MutateCameraState(const VirtualCamera& camera, CameraState& state, float deltaTime,
                                          bool previousValid) {
    const Transform* target = camera.follow();
    if (!target) return;
    const Vector3 targetPosition = target->position();
    const Quaternion rotation = target->rotation();

    if (!previousValid) {
        // Starting on the target leaves no gap to close, so the camera does not sweep in from an
        // old position.
        damped = targetPosition;
    } else {
        // Damp in the target's own frame, so "forward lag" means the same whichever way it faces.
        const Vector3 gap = Quaternion::Inverse(rotation) * (targetPosition - damped);
        const Vector3 step{gap.x * DampFraction(Damping.x, deltaTime),
                           gap.y * DampFraction(Damping.y, deltaTime),
                           gap.z * DampFraction(Damping.z, deltaTime)};
        // Turns the step back to world space, as the gap was measured in the target's frame.
        damped += rotation * step;
    }

    // Without pitch, the shoulder stays level while the target looks up or down; just the arm and
    // the view tilt.
    const Quaternion yaw = Quaternion::Euler(0, rotation.eulerAngles().y, 0);
    Vector3 offset = ShoulderOffset;
    // With ShoulderOffset.x = 0.5, a CameraSide of 0 gives -0.5, 0.5 gives 0 and 1 gives 0.5.
    offset.x = Mathf::Lerp(-ShoulderOffset.x, ShoulderOffset.x, CameraSide);
    const Vector3 shoulder = damped + yaw * offset;
    Vector3 hand = shoulder + rotation * Vector3{0, VerticalArmLength, 0};
    const Vector3 back = -(rotation * Vector3::forward());
    const float wanted = CameraDistance > 0 ? CameraDistance : 0;

    float clear = wanted;
    obstructed = false;
    if (CameraCollisionFilter.value != 0) {
        // The hand first (a shoulder against a wall), then the arm back to the camera.
        const Vector3 toHand = hand - damped;
        const float handDistance = toHand.magnitude();
        // A hand on top of the target has no direction, and dividing by its distance would blow
        // up.
        if (handDistance > 1e-4f) {
            bool handHit = false;
            const Vector3 dir = toHand / handDistance;
            const float reach = ClearDistance(damped, dir, handDistance, handHit);
            if (handHit) hand = damped + dir * reach;
        }
        // Must follow the hand's correction, since this cast starts there. `obstructed` reports
        // this cast alone; a blocked hand does not set it.
        clear = ClearDistance(hand, back, wanted, obstructed);
    }

    if (!previousValid) {
        distance = clear;
    } else {
        // Picks the time by direction. With the defaults, an arm of 2 that finds 1 clear jumps to
        // 1 at once, as a time of 0 closes the whole gap, then takes 2 seconds to cover 99% of the
        // way back.
        const float time = clear < distance ? DampingIntoCollision : DampingFromCollision;
        distance += (clear - distance) * DampFraction(time, deltaTime);
    }

    state.position = hand + back * distance;
    state.rotation = rotation;
}

void ThirdPersonFollow::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("Damping", Damping);
    r.Field("ShoulderOffset", ShoulderOffset);
    r.Field("VerticalArmLength", VerticalArmLength);
    r.Field("CameraSide", CameraSide);
    r.Field("CameraDistance", CameraDistance);
    r.Field("CameraCollisionFilter", CameraCollisionFilter);
    r.Field("IgnoreTag", IgnoreTag);
    r.Field("CameraRadius", CameraRadius);
    r.Field("DampingIntoCollision", DampingIntoCollision);
    r.Field("DampingFromCollision", DampingFromCollision);
    // Brings loaded values into the ranges the update expects, such as no negative damping times.
    if (r.IsReading()) {
        Damping = Vector3::Max(Damping, Vector3::zero());
        CameraSide = Mathf::Clamp01(CameraSide);
        if (CameraDistance < 0) CameraDistance = 0;
        if (CameraRadius < 0.001f) CameraRadius = 0.001f;
        if (DampingIntoCollision < 0) DampingIntoCollision = 0;
        if (DampingFromCollision < 0) DampingFromCollision = 0;
    }
}

}  // namespace engine
