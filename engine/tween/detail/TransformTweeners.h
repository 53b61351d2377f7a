// Internal to engine/tween: the tweeners behind the Transform shortcuts that need more than a
// start and an end value: rotations with their modes, jumps, punches and shakes, and paths.
#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenEnums.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {
class Transform;
}

namespace engine::detail {

class RotationTweener final : public Pooled<RotationTweener> {
public:
    enum class Kind { Euler, Quaternion, LookAt };

    Transform* transform = nullptr;
    bool local = false;
    Kind kind = Kind::Euler;
    RotateMode mode = RotateMode::Fast;
    Vector3 endEuler;
    engine::Quaternion endRotation;
    Vector3 towards;
    Vector3 up = Vector3::up();
    AxisConstraint constraint = AxisConstraint::None;

    void ReleaseResources() override;

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    engine::Quaternion Read() const;
    void Write(const engine::Quaternion& q) const;

    engine::Quaternion startRotation;
    engine::Quaternion targetRotation;
    Vector3 startEuler;
    Vector3 changeEuler;
};

class JumpTweener final : public Pooled<JumpTweener> {
public:
    Transform* transform = nullptr;
    bool local = false;
    Vector3 endValue;
    float jumpPower = 0;  // [m] height of each hop above the straight line
    int numJumps = 1;
    bool snapping = false;

    void ReleaseResources() override;

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    Vector3 startValue;
    Vector3 changeValue;
};

// Punches and shakes: an offset that starts and ends at zero, added to a local value.
class VibrationTweener final : public Pooled<VibrationTweener> {
public:
    enum class Property { Position, Scale, Rotation };
    enum class Mode { Shake, Punch };

    Transform* transform = nullptr;
    Property property = Property::Position;
    Mode mode = Mode::Shake;
    Vector3 strength;  // shake strength, or the punch vector
    int vibrato = 10;
    float randomness = 90;  // [degrees] shakes
    float elasticity = 1;   // punches
    bool fadeOut = true;
    bool snapping = false;

    void ReleaseResources() override;

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    Vector3 Offset(float t) const;

    Vector3 startValue;
    engine::Quaternion startRotation;
    std::vector<Vector3> points;  // shake offsets at equal time steps; keeps capacity while pooled
};

class PathTweener final : public Pooled<PathTweener> {
public:
    Transform* transform = nullptr;
    bool local = false;
    PathType pathType = PathType::Linear;
    PathMode pathMode = PathMode::Full3D;
    int resolution = 10;
    std::vector<Vector3> waypoints;

    void SetLookAhead(float lookAhead) override;
    void SetLookAtPoint(const Vector3& point) override;
    void ReleaseResources() override;

    // The point at `t` (0..1) of the path's length; valid once started.
    Vector3 PointAt(float t) const;
    float Length() const { return totalLength; }

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    enum class Look { None, Ahead, Point };

    Vector3 Evaluate(int segment, float u) const;
    void Orient(float eased, const Vector3& position);

    Look look = Look::None;
    float lookAhead = 0.01f;
    Vector3 lookPoint;
    int steps = 1;                 // samples per segment
    std::vector<Vector3> points;   // the start, then the waypoints
    std::vector<float> distances;  // cumulative length at every sample
    float totalLength = 0;
};

}  // namespace engine::detail
