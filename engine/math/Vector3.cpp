// Out-of-line Vector2/Vector3 operations: damping and rotation of directions.
#include "engine/math/Vector3.h"

namespace engine {

namespace {

// A unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 axis = Vector3::Cross(v, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(v, Vector3::up());
    return axis.normalized();
}

// Rotates the unit vector dir by angle [rad] about the unit axis perpendicular to it.
Vector3 RotatePerpendicular(const Vector3& dir, const Vector3& axis, float angle) {
    return dir * std::cos(angle) + Vector3::Cross(axis, dir) * std::sin(angle);
}

// The axis turning unit vector a towards unit vector b; any perpendicular when they are parallel.
Vector3 TurnAxis(const Vector3& a, const Vector3& b) {
    const Vector3 axis = Vector3::Cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) return AnyPerpendicular(a);
    return axis.normalized();
}

// The damping step shared by the vector SmoothDamps: the change is limited by length so that
// the speed limit holds for the motion as a whole, not per component.
template <typename V>
V SmoothDampVector(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V originalTarget = target;
    V change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrDist = change.sqrMagnitude();
    if (sqrDist > maxChange * maxChange) change = change / std::sqrt(sqrDist) * maxChange;
    target = current - change;
    const V temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;
    if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = V::zero();
    }
    return output;
}

}  // namespace

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentMag = current.magnitude();
    const float targetMag = target.magnitude();
    if (currentMag <= kEpsilon || targetMag <= kEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 currentDir = current / currentMag;
    const Vector3 targetDir = target / targetMag;
    const float angle = std::acos(Mathf::Clamp(Dot(currentDir, targetDir), -1.0f, 1.0f));
    const float mag = Mathf::MoveTowards(currentMag, targetMag, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta) return targetDir * mag;
    return RotatePerpendicular(currentDir, TurnAxis(currentDir, targetDir), maxRadiansDelta) * mag;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float aMag = a.magnitude();
    const float bMag = b.magnitude();
    if (aMag <= kEpsilon || bMag <= kEpsilon) return LerpUnclamped(a, b, t);
    const Vector3 aDir = a / aMag;
    const Vector3 bDir = b / bMag;
    const float angle = std::acos(Mathf::Clamp(Dot(aDir, bDir), -1.0f, 1.0f));
    const float mag = aMag + (bMag - aMag) * t;
    if (angle < 1e-6f) return aDir * mag;
    return RotatePerpendicular(aDir, TurnAxis(aDir, bDir), angle * t) * mag;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.normalized();
    if (normal == zero()) normal = up();
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent == zero()) tangent = AnyPerpendicular(normal);
}

}  // namespace engine
