// Tween shortcuts for a Transform: move, scale, rotate, look at, jump, punch, shake and paths.
// Each targets the transform (it dies with it) and returns the tween's handle; options follow
// with the handle's setters (SetEase, SetLoops, SetUpdate...).
#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenEnums.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

// All durations are in seconds (>= 0). snapping rounds the values written to whole numbers.
// A null transform gives an empty handle.

// World / local position.
TweenHandle DOMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
TweenHandle DOMoveX(Transform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOMoveY(Transform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOMoveZ(Transform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
TweenHandle DOLocalMoveX(Transform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOLocalMoveY(Transform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOLocalMoveZ(Transform* target, float endValue, float duration, bool snapping = false);

// Local scale, per axis or uniform.
TweenHandle DOScale(Transform* target, const Vector3& endValue, float duration);
TweenHandle DOScale(Transform* target, float endValue, float duration);
TweenHandle DOScaleX(Transform* target, float endValue, float duration);
TweenHandle DOScaleY(Transform* target, float endValue, float duration);
TweenHandle DOScaleZ(Transform* target, float endValue, float duration);

// Rotation to Euler angles [degrees] (world / local), to a quaternion (along the shorter arc),
// and towards a world point (AxisConstraint::Y turns about the vertical only).
TweenHandle DORotate(Transform* target, const Vector3& endValue, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform* target, const Vector3& endValue, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle DORotateQuaternion(Transform* target, const Quaternion& endValue, float duration);
TweenHandle DOLocalRotateQuaternion(Transform* target, const Quaternion& endValue, float duration);
TweenHandle DOLookAt(Transform* target, const Vector3& towards, float duration,
                     AxisConstraint axisConstraint = AxisConstraint::None, const Vector3& up = Vector3::up());

// Moves to endValue in a straight line while hopping numJumps (>= 1) times; each hop rises
// jumpPower above the line from the start to the end. The ease applies to the whole jump.
TweenHandle DOJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                   bool snapping = false);
TweenHandle DOLocalJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps,
                        float duration, bool snapping = false);

// Punches: out by `punch` and back, oscillating `vibrato` times with decreasing strength;
// elasticity (0..1) is how far it swings past the start on the way back. Local values; the
// tween ends where it started.
TweenHandle DOPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1, bool snapping = false);
TweenHandle DOPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                         float elasticity = 1);
TweenHandle DOPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1);

// Shakes: random offsets up to `strength` (per axis with a vector), `vibrato` changes of
// direction per second, each new direction within `randomness` degrees (0..180) of the reverse
// of the last; fadeOut lowers the strength to 0 by the end. Local values (rotation in degrees);
// the tween ends where it started. Directions come from engine::Random (seed it for repeatable
// shakes).
TweenHandle DOShakePosition(Transform* target, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenHandle DOShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenHandle DOShakeRotation(Transform* target, float duration, float strength = 90, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
TweenHandle DOShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
TweenHandle DOShakeScale(Transform* target, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
TweenHandle DOShakeScale(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);

// Moves through `waypoints` (world / local positions) from where the target is when the tween
// starts, at constant speed along the path (with a linear ease). CatmullRom passes through every
// point; resolution (>= 1) is how finely each curved segment is measured (4 x resolution samples
// at the start; 10 keeps the speed within about 5 % of constant). pathMode is how SetLookAt
// orients the target.
TweenHandle DOPath(Transform* target, const std::vector<Vector3>& waypoints, float duration,
                   PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                   int resolution = 10);
TweenHandle DOLocalPath(Transform* target, const std::vector<Vector3>& waypoints, float duration,
                        PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                        int resolution = 10);

}  // namespace engine
