// The camera's aim: a point that travels with the character and whose rotation the player turns
// by dragging the look area; the rig places the camera behind it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Drags change the target angles at once; the point's local rotation eases toward them every
// frame, so the look stops exactly on the dragged angles only after the drag ends.
class PlayerFollowPoint : public engine::Behaviour {
public:
    float rotationSpeed = 15;  // how fast the rotation follows the target angles [1/s], >= 0
    float baseSensitive = 0;   // look speed at the middle setting [degrees/px]
    float sensitiveRange = 0;  // how far the setting moves it either side [degrees/px]

    float Sensitivity() const { return sensitivity; }
    float AngleX() const { return angleX; }  // target pitch [degrees], -90..90
    float AngleY() const { return angleY; }  // target yaw [degrees], -360..360 after one wrap

    // Turns the target angles by a drag of `input` pixels; an upward drag lowers the pitch.
    void ChangeCameraInput(engine::Vector2 input);
    // sensitivity = (baseSensitive - sensitiveRange) + percent x 2 x sensitiveRange.
    void UpdateSensitive(float percent);
    // Looks along the yaw of `angle` with a pitch of 15 degrees, at once (teleports).
    void Refocus(engine::Vector3 angle);
    // Wraps once (below -360 adds 360, above 360 subtracts 360), then clamps.
    static float CameraClampAngle(float angle, float angleMin, float angleMax);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    float sensitivity = 0;  // [degrees/px]
    float angleY = 0;
    float angleX = 0;
    engine::ListenerId dragListener = 0;
    engine::ListenerId sensitiveListener = 0;
};
