// Three-component integer vector (grid cells, voxel coordinates).
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Holds a point or offset on a whole-number grid and does exact integer arithmetic on it,
// component by component. Fractional positions come in from Vector3 through the floor, ceil or
// round conversions, and go back out through an explicit cast. Lengths are the one place where
// integer results turn into floats: the squared length stays an int and only the root is taken in
// float. Most operations return a new value, while Set, Clamp, the compound operators and the
// mutable index change the object itself.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x, int y, int z = 0) : x(x), y(y), z(z) {}
    // Explicit because it can lose precision: a float holds every integer only up to 16777216 in
    // size, and larger components may be rounded.
    constexpr explicit operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    static constexpr Vector3Int zero() { return {0, 0, 0}; }
    static constexpr Vector3Int one() { return {1, 1, 1}; }
    static constexpr Vector3Int up() { return {0, 1, 0}; }
    static constexpr Vector3Int down() { return {0, -1, 0}; }
    static constexpr Vector3Int left() { return {-1, 0, 0}; }
    static constexpr Vector3Int right() { return {1, 0, 0}; }
    static constexpr Vector3Int forward() { return {0, 0, 1}; }
    static constexpr Vector3Int back() { return {0, 0, -1}; }

    // Indices 0..2 select x, y, z. With NDEBUG defined the assert vanishes and any other index
    // falls through to z.
    int& operator[](int index) {
        assert(index >= 0 && index < 3);
        return index == 0 ? x : (index == 1 ? y : z);
    }
    int operator[](int index) const {
        assert(index >= 0 && index < 3);
        return index == 0 ? x : (index == 1 ? y : z);
    }

    void Set(int newX, int newY, int newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    // The sum is formed in int, so it must stay within 2147483647: with three equal components
    // that means at most 26754 each.
    int sqrMagnitude() const { return x * x + y * y + z * z; }
    // For (1, 2, 2) the integer sum is 9 and the result 3.0.
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    static float Distance(const Vector3Int& a, const Vector3Int& b) { return (a - b).magnitude(); }
    static Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Limits each component on its own and in place, so min must not exceed max in any component.
    void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }
    // Flooring differs from a plain int cast below zero: -0.5 goes to -1, not 0, so cells keep
    // equal width across the origin.
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }

    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator*(int d) const { return {x * d, y * d, z * d}; }
    // Integer division, truncating towards zero.
    constexpr Vector3Int operator/(int d) const { return {x / d, y / d, z / d}; }
    Vector3Int& operator+=(const Vector3Int& o) { return *this = *this + o; }
    Vector3Int& operator-=(const Vector3Int& o) { return *this = *this - o; }
    // Exact comparison, unlike Vector3, whose equality has a tolerance.
    constexpr bool operator==(const Vector3Int& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3Int& o) const { return !(*this == o); }
};

// Lets the scalar stand on the left; the member operator does the work.
constexpr Vector3Int operator*(int d, const Vector3Int& v) {
    return v * d;
}

}  // namespace engine
