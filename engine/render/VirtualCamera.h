// A virtual camera of the third-person rig: a candidate pose and lens for the real camera, with a
// priority. The CameraBrain on the real camera follows the live one (highest priority).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

// What a virtual camera hands to the real camera. Kept by value in the virtual camera.
struct LensSettings {
    float FieldOfView = 60;      // vertical [degrees], 1..179
    float NearClipPlane = 0.1f;  // [m], > 0
    float FarClipPlane = 5000;   // [m], > near
    float OrthographicSize = 5;  // half the view height [m], > 0 (orthographic cameras only)
    void Reflect(Reflector& r);
};

struct CameraState {
    Vector3 position;
    Quaternion rotation;
    LensSettings lens;
};

// Pipeline of one update (run by the brain in LateUpdate, see CameraBrain.h): the body places the
// camera (ThirdPersonFollow on the same object; without one the camera stays where its transform
// is), then the aim turns it (CameraComposer on the same object; without one the body's rotation,
// or the transform's, is kept). The result is written to the virtual camera's own transform, so
// its pose can be read like any object's. A lens change takes effect in the frame's render: the
// brain copies the lens to the real camera after the updates and before drawing.
class VirtualCamera : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(VirtualCamera, Behaviour)

    VirtualCamera() = default;
    ~VirtualCamera() override;

    // Higher wins; among equals the one enabled most recently.
    int priority() const { return priorityValue; }
    void SetPriority(int value);

    const LensSettings& lens() const { return lensValue; }
    void SetLens(const LensSettings& value);
    float fieldOfView() const { return lensValue.FieldOfView; }
    void SetFieldOfView(float degrees);  // clamped to 1..179

    // The object the body moves with (the follow point) and the one the aim looks at.
    Transform* follow() const { return followTarget.get(); }
    void SetFollow(Transform* target);
    Transform* lookAt() const { return lookAtTarget.get(); }
    void SetLookAt(Transform* target);

    // The pose and lens of the latest update.
    const CameraState& state() const { return current; }
    // Is this the camera a brain follows now (also while blending into it)?
    bool isLive() const;

    // Computes the state for a frame of `deltaTime` seconds; a negative deltaTime (or the first
    // update, or one after InvalidatePreviousState) places the camera without damping.
    void UpdateCameraState(float deltaTime);
    // The next update snaps to the target instead of damping toward it (after a teleport).
    void InvalidatePreviousState() { previousStateValid = false; }
    bool previousStateIsValid() const { return previousStateValid; }

    // Enabled virtual cameras on active objects, in the order they were enabled.
    static const std::vector<VirtualCamera*>& ActiveCameras();
    // The highest priority among ActiveCameras (the latest enabled wins ties); null when none.
    static VirtualCamera* HighestPriority();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    friend class CameraBrain;

    int priorityValue = 10;
    LensSettings lensValue;
    Ref<Transform> followTarget;
    Ref<Transform> lookAtTarget;
    CameraState current;
    bool previousStateValid = false;
    long long enableSerial = 0;
};

}  // namespace engine
