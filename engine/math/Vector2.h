// Two-component float vector (screen points, UI sizes, joystick input).
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// Supplies 2D float arithmetic as small value operations: the binary operators and static
// functions return new vectors, while the compound assignments and the member Normalize() compute
// through them and store the result back. Clamped Lerp limits t and hands over to LerpUnclamped.
// SmoothDamp is the exception to the inline style: its body is a template shared with Vector3,
// which relies on Dot, zero(), sqrMagnitude and the float operators here, so changing those also
// changes damping.
struct Vector2 {
    // Serves two purposes: the length at or below which Normalize gives zero, and the distance
    // within which == holds. Changing it moves both.
    static constexpr float kEpsilon = 1e-5f;
    // Compared in Angle with the product of two lengths, hence far smaller than kEpsilon. Two
    // vectors of length 1e-6 give 1e-12 and still have an angle, although each normalises to zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    // Suits the start of a running Min, since the first finite point replaces both components;
    // negativeInfinity() does the same for Max.
    static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // Index 0 is x, 1 is y; other indices are a programmer error.
    float& operator[](int index) {
        assert(index >= 0 && index < 2);
        return index == 0 ? x : y;
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 2);
        return index == 0 ? x : y;
    }

    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    // Compared with squared limits in MoveTowards, ClampMagnitude and ==, which spares a square
    // root.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Zero when the vector is too short to have a direction.
    Vector2 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    static Vector2 Normalize(const Vector2& v) {
        // The threshold also keeps the division away from zero. For (3, 4) the length is 5 and the
        // result (0.6, 0.8).
        const float mag = v.magnitude();
        return mag > kEpsilon ? Vector2(v.x / mag, v.y / mag) : zero();
    }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Values of t outside [0, 1] extrapolate: from 2 to 6 with t = 1.5 gives 8.
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Never passes the target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 delta = target - current;
        const float sqrDist = delta.sqrMagnitude();
        // The zero test prevents a division by zero below. The sign test matters because squaring
        // hides the sign: with a distance of 10, a step of -20 would otherwise count as reaching
        // the target. A negative step instead moves away from it.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
    }
    // Unsigned angle [degrees], 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < kEpsilonNormalSqrt) return 0.0f;
        // Rounding can push the ratio slightly past 1 for parallel vectors, and acos would then
        // return NaN.
        const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(dot) * Mathf::Rad2Deg;
    }
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, giving +90, and
        // swapping the arguments gives -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sqrMag = v.sqrMagnitude();
        // Reached only when shortening is needed: (6, 8) with maxLength 5 has 100 > 25 and becomes
        // (3, 4). maxLength must not be negative, as the comparison uses its square.
        if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
        return v;
    }
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
        // inNormal must be unit length, but may point to either side. (1, -1) against (0, 1) has
        // dot -1 and becomes (1, 1).
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }
    // The vector rotated 90 degrees counter-clockwise.
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    void Scale(const Vector2& s) {
        x *= s.x;
        y *= s.y;
    }
    static Vector2 Min(const Vector2& a, const Vector2& b) {
        // Chosen per component, so the result may equal neither input: (1, 5) and (3, 2) give (1,
        // 2).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Critically damped approach without overshoot (see Mathf::SmoothDamp).
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity) {
        // currentVelocity carries state between calls, so the caller keeps one per damped value.
        // With the default maxSpeed the length limit never takes effect.
        return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Mathf::DefaultDeltaTime());
    }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    // Component-wise, as 2D code expects.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float d) const { return {x * d, y * d}; }
    constexpr Vector2 operator/(float d) const { return {x / d, y / d}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    Vector2& operator/=(float d) { return *this = *this / d; }
    // Approximate: equal when closer than 1e-5.
    bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < kEpsilon * kEpsilon; }
    // Because == has a tolerance it is not transitive: x values 0, 0.8e-5 and 1.6e-5 match their
    // neighbours, yet the first and last differ.
    bool operator!=(const Vector2& o) const { return !(*this == o); }
};

// Allows the scalar on the left, which a member operator cannot offer.
constexpr Vector2 operator*(float d, const Vector2& v) {
    return v * d;
}

}  // namespace engine
