// Four-component float vector: homogeneous points and the columns of Matrix4x4.
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Stores four floats and gives them arithmetic, length, interpolation and comparison. All four
// components are treated alike: w counts in lengths and dot products, and nothing here divides by
// it. Most operations return a new vector, while Set, the member Normalize, the compound
// assignments and writes through operator[] change the object in place. Lengths and distances all
// rest on sqrMagnitude, and the compound operators rest on the binary ones, so a change to either
// reaches their callers.
struct Vector4 {
    // A length, not a squared length: Normalize compares it with the magnitude, and operator==
    // squares it first.
    static constexpr float kEpsilon = 1e-5f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // Omitted z and w become 0, so a homogeneous point must pass w = 1 itself.
    constexpr Vector4(float x, float y, float z = 0.0f, float w = 0.0f) : x(x), y(y), z(z), w(w) {}
    constexpr explicit Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
    constexpr explicit Vector4(const Vector2& v, float z = 0.0f, float w = 0.0f)
        : x(v.x), y(v.y), z(z), w(w) {}
    // Drop the trailing components.
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector4 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                Mathf::NegativeInfinity};
    }

    // Index 0..3 is x, y, z, w; other indices are a programmer error.
    float& operator[](int index) {
        // With NDEBUG defined this check vanishes, and the chain below then maps every index other
        // than 0, 1 and 2 to w.
        assert(index >= 0 && index < 4);
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 4);
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero when the vector is too short to have a direction.
    Vector4 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    static Vector4 Normalize(const Vector4& v) {
        // The length includes w: (0, 3, 0, 4) has magnitude 5 and becomes (0, 0.6, 0, 0.8).
        const float mag = v.magnitude();
        return mag > kEpsilon ? v / mag : zero();
    }

    static float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Values of t outside 0..1 extrapolate: from 0 to 10 with t = 1.5 gives 15.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    // Never passes the target.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 delta = target - current;
        const float sqrDist = delta.sqrMagnitude();
        // The zero test keeps the division below from being 0 / 0. A negative step moves away from
        // the target, so its sign must be checked before squaring: at distance 5 a step of -10
        // would otherwise pass as 25 <= 100 and jump to the target instead of ending 15 away.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
    }
    // Zero when onNormal is zero.
    static Vector4 Project(const Vector4& a, const Vector4& onNormal) {
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return zero();
        // Dividing by the squared length means onNormal need not be unit length: (3, 4, 0, 0) onto
        // (2, 0, 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0, 0).
        return onNormal * (Dot(a, onNormal) / sqrMag);
    }
    static Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float d) const { return {x * d, y * d, z * d, w * d}; }
    constexpr Vector4 operator/(float d) const { return {x / d, y / d, z / d, w / d}; }
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    // The difference is complete before it is assigned, so v -= v gives zero even though o refers
    // to the vector being changed.
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float d) { return *this = *this * d; }
    Vector4& operator/=(float d) { return *this = *this / d; }
    // Approximate: equal when closer than 1e-5.
    bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < kEpsilon * kEpsilon; }
    // Inherits the tolerance, so equality is not transitive: x values 0, 0.8e-5 and 1.6e-5 are
    // equal to their neighbours, yet the first and last differ. Do not build hashing or exact
    // lookups on it.
    bool operator!=(const Vector4& o) const { return !(*this == o); }
};

constexpr Vector4 operator*(float d, const Vector4& v) {
    return v * d;
}

}  // namespace engine
