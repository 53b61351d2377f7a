/*
 * Turns drags into target pitch and yaw, then eases the point's local rotation toward them. Drag
 * events change only the targets and Update does the turning, while Refocus sets both at once.
 */
#include "game/camera/PlayerFollowPoint.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/data/LookSettings.h"
#include "game/input/FixedTouchField.h"

namespace {
constexpr float kRefocusPitch = 15;  // [degrees]
}  // namespace

void PlayerFollowPoint::Start() {
    // Both listeners capture this object, so OnDestroy has to remove them.
    dragListener = FixedTouchField::OnChangeMoveInput +=
        [this](engine::Vector2 input) { ChangeCameraInput(input); };
    sensitiveListener = LookSettings::OnChangeSensitive +=
        [this](float percent) { UpdateSensitive(percent); };
    // Without this first read the sensitivity would stay 0 until the setting changes.
    UpdateSensitive(LookSettings::SensitiveSetting());
}

void PlayerFollowPoint::OnDestroy() {
    FixedTouchField::OnChangeMoveInput -= dragListener;
    LookSettings::OnChangeSensitive -= sensitiveListener;
}

float PlayerFollowPoint::CameraClampAngle(float angle, float angleMin, float angleMax) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::Mathf::Clamp(angle, angleMin, angleMax);
}

void PlayerFollowPoint::ChangeCameraInput(engine::Vector2 input) {
    // Infinite limits leave yaw to wrap only: 350 plus a turn of 20 gives 370, stored as 10.
    angleY = CameraClampAngle(angleY + input.x * sensitivity, engine::Mathf::NegativeInfinity,
                              engine::Mathf::Infinity);
    angleX = CameraClampAngle(angleX - input.y * sensitivity, -90, 90);
}

void PlayerFollowPoint::UpdateSensitive(float percent) {
    // With a base of 0.2 and a range of 0.1, percent 0, 0.5 and 1 give 0.1, 0.2 and 0.3.
    sensitivity = (baseSensitive - sensitiveRange) + percent * 2 * sensitiveRange;
}

void PlayerFollowPoint::Refocus(engine::Vector3 angle) {
    // The targets change too, or Update would ease the view back to the old angles.
    angleY = angle.y;
    angleX = kRefocusPitch;
    transform()->SetLocalRotation(engine::Quaternion::Euler(kRefocusPitch, angle.y, 0));
}

void PlayerFollowPoint::Update() {
    const engine::Quaternion target = engine::Quaternion::Euler(angleX, angleY, 0);
    // At speed 15, a 0.02 s frame covers 0.3 of the remaining turn; a 0.1 s frame gives 1.5,
    // clamped to 1, and lands on the target.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * rotationSpeed);
    transform()->SetLocalRotation(engine::Quaternion::Slerp(transform()->localRotation(), target, t));
}

void PlayerFollowPoint::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("rotationSpeed", rotationSpeed);
    r.Field("baseSensitive", baseSensitive);
    r.Field("sensitiveRange", sensitiveRange);
}
