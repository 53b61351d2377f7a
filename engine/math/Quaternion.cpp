// Out-of-line Quaternion: construction from angles, axes and directions, and interpolation.
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// Wraps an angle [degrees] into [0, 360), turning -0 into +0.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped + 0.0);
    // A value just below 360 can round up to it in float.
    if (result >= 360.0f) result = 0.0f;
    return result;
}

Quaternion HalfTurn(const Vector3& from) {
    Vector3 axis = Vector3::Cross(from, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(from, Vector3::up());
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
}

// The rotation whose basis is the orthonormal, left-handed columns right, up and forward.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Take the square root of the largest of the four diagonal combinations, for precision.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const double hx = x * (3.14159265358979323846 / 360.0);
    const double hy = y * (3.14159265358979323846 / 360.0);
    const double hz = z * (3.14159265358979323846 / 360.0);
    // A turn about one axis (the common case) leaves two angles at zero: their cosine is 1 and
    // their sine the zero itself, sign included, so skipping the calls changes no bit.
    const double cx = hx == 0 ? 1.0 : std::cos(hx), sx = hx == 0 ? hx : std::sin(hx);
    const double cy = hy == 0 ? 1.0 : std::cos(hy), sy = hy == 0 ? hy : std::sin(hy);
    const double cz = hz == 0 ? 1.0 : std::cos(hz), sz = hz == 0 ? hz : std::sin(hz);
    // Expanded product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    const double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (!(norm > 0.0)) return Vector3::zero();
    qx /= norm;
    qy /= norm;
    qz /= norm;
    qw /= norm;
    // With half angles a, b, c of pitch, yaw and roll, the product expands to
    //   w + x = (cos a + sin a) cos(b - c),   y - z = (cos a + sin a) sin(b - c),
    //   w - x = (cos a - sin a) cos(b + c),   y + z = (cos a - sin a) sin(b + c),
    // which stays well conditioned right up to pitch +-90, where one pair vanishes.
    const double r1 = std::hypot(qw + qx, qy - qz);  // cos a + sin a
    const double r2 = std::hypot(qw - qx, qy + qz);  // cos a - sin a
    const double pitch = 2.0 * std::atan2(r1 - r2, r1 + r2);
    double difference = std::atan2(qy - qz, qw + qx);  // b - c
    double sum = std::atan2(qy + qz, qw - qx);         // b + c
    // Looking straight up or down only yaw minus roll (or plus) is defined: put it all in yaw.
    constexpr double kGimbal = 1e-6;
    if (r2 < kGimbal) sum = difference;
    if (r1 < kGimbal) difference = sum;
    const double yaw = difference + sum;
    const double roll = sum - difference;
    constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(pitch * kToDegrees), WrapDegrees(yaw * kToDegrees), WrapDegrees(roll * kToDegrees)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const float mag = axis.magnitude();
    if (!(mag > Vector3::kEpsilon)) return identity();
    const double half = angle * (3.14159265358979323846 / 360.0);
    const float s = static_cast<float>(std::sin(half)) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angle = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    if (s < 1e-7f) {
        angle = 0.0f;
        axis = Vector3::right();
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    const Vector3 r = Vector3::Cross(up.normalized(), f);
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    const Vector3 right = r.normalized();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = from.normalized();
    const Vector3 t = to.normalized();
    if (f == Vector3::zero() || t == Vector3::zero()) return identity();
    const float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) return HalfTurn(f);
    const Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The relative rotation's half angle from atan2 keeps precision for small angles, where
    // acos of the dot product does not.
    const Quaternion r = Inverse(a.normalized()) * b.normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize({a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                      a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion qa = a.normalized();
    Quaternion qb = b.normalized();
    float d = Dot(qa, qb);
    if (d < 0.0f) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        d = -d;
    }
    // Nearly the same rotation: the sine ratio loses precision, a normalised lerp does not.
    if (d > 0.9995f) return LerpUnclamped(qa, qb, t);
    const double theta = std::acos(static_cast<double>(d));
    const double sinTheta = std::sin(theta);
    const float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
    const float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
    return Normalize(
        {qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (!(n > 0.0f)) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = std::sqrt(Dot(q, q));
    if (!(mag > Mathf::Epsilon)) return identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

}  // namespace engine
