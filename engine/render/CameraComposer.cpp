/*
 * Aims in angles rather than by blending rotations: it finds the yaw and pitch that face the
 * target, moves the pair kept from earlier calls toward them, and builds the rotation from that
 * pair.
 */
#include "engine/render/CameraComposer.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/ThirdPersonFollow.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

void CameraComposer::MutateCameraState(const VirtualCamera& camera, CameraState& state, float deltaTime,
                                       bool previousValid) {
    const Transform* target = camera.lookAt();
    if (!target) return;
    const Vector3 dir = target->position() + TrackedObjectOffset - state.position;
    // Less than 0.1 mm gives no usable heading; the kept angles stay as they are too.
    if (dir.sqrMagnitude() < 1e-8f) return;
    const Vector3 euler = Quaternion::LookRotation(dir).eulerAngles();
    const float wantedYaw = euler.y;
    const float wantedPitch = Mathf::DeltaAngle(0, euler.x);  // -90..90
    if (!previousValid) {
        yaw = wantedYaw;
        pitch = wantedPitch;
    } else {
        // DeltaAngle takes the short way round: from 350 to a wanted 10 the step is a share of
        // +20, not of -340. The sum is not wrapped and may pass 360.
        yaw +=
            Mathf::DeltaAngle(yaw, wantedYaw) * ThirdPersonFollow::DampFraction(HorizontalDamping, deltaTime);
        pitch += Mathf::DeltaAngle(pitch, wantedPitch) *
                 ThirdPersonFollow::DampFraction(VerticalDamping, deltaTime);
    }
    state.rotation = Quaternion::Euler(pitch, yaw, 0);
}

void CameraComposer::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("TrackedObjectOffset", TrackedObjectOffset);
    r.Field("HorizontalDamping", HorizontalDamping);
    r.Field("VerticalDamping", VerticalDamping);
    if (r.IsReading()) {
        if (HorizontalDamping < 0) HorizontalDamping = 0;
        if (VerticalDamping < 0) VerticalDamping = 0;
    }
}

}  // namespace engine
