// The rig's aim: turns the virtual camera toward its look-at target (plus an offset), with
// separate damping of the horizontal and vertical turn.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class VirtualCamera;
struct CameraState;

// Runs after the body (see VirtualCamera.h): the camera keeps the body's position and looks at
// lookAt().position() + TrackedObjectOffset, rolled level. Damping times as in ThirdPersonFollow.
class CameraComposer : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(CameraComposer, Behaviour)

    CameraComposer() = default;

    Vector3 TrackedObjectOffset{0, 0, 0};  // added to the target's position, world axes [m]
    float HorizontalDamping = 0.5f;        // [s] for the yaw, >= 0
    float VerticalDamping = 0.5f;          // [s] for the pitch, >= 0

    // Turns `state` for a frame of `deltaTime` seconds; `previousValid` false turns at once.
    // Nothing happens without a look-at target or when the target is at the camera's position.
    void MutateCameraState(const VirtualCamera& camera, CameraState& state, float deltaTime,
                           bool previousValid);

    void Reflect(Reflector& r) override;

private:
    float yaw = 0;    // [degrees]
    float pitch = 0;  // [degrees]
};

}  // namespace engine
