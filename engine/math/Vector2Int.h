// Two-component integer vector (grid cells, pixel sizes).
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// Does exact integer arithmetic on pairs, component by component, and leaves integers only for
// lengths and distances, which are floats. Conversion to Vector2 must be written out, and the way
// back goes through FloorToInt, CeilToInt or RoundToInt, so the caller always picks the rounding.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // Being explicit, it stops a cell from silently turning into a float vector. Floats hold whole
    // numbers exactly only up to 16777216, so larger components may be rounded.
    constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    int& operator[](int index) {
        assert(index >= 0 && index < 2);
        return index == 0 ? x : y;
    }
    int operator[](int index) const {
        // The check vanishes when NDEBUG is defined, and any index other than 0 then selects y.
        assert(index >= 0 && index < 2);
        return index == 0 ? x : y;
    }

    void Set(int newX, int newY) {
        x = newX;
        y = newY;
    }
    // The sum must fit in an int. With 32-bit ints, both components can reach 32767 in size, but
    // 32768 in both overflows.
    int sqrMagnitude() const { return x * x + y * y; }
    // The conversion to float follows the integer sum, so the range limit of sqrMagnitude applies
    // here and in Distance.
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    static float Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).magnitude(); }
    static Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
    void Clamp(const Vector2Int& min, const Vector2Int& max) {
        // Both bounds are allowed results: for a grid 10 cells wide, max.x is 9, and x = 12
        // becomes 9.
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }
    static Vector2Int FloorToInt(const Vector2& v) {
        // Rounds down for negatives too, so -0.5 falls in cell -1, where a plain cast would give
        // 0.
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
    }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static Vector2Int RoundToInt(const Vector2& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
    }

    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int operator+(const Vector2Int& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(const Vector2Int& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator*(const Vector2Int& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2Int operator*(int d) const { return {x * d, y * d}; }
    // Integer division, truncating towards zero.
    constexpr Vector2Int operator/(int d) const { return {x / d, y / d}; }
    Vector2Int& operator+=(const Vector2Int& o) { return *this = *this + o; }
    Vector2Int& operator-=(const Vector2Int& o) { return *this = *this - o; }
    // Exact, unlike the tolerant comparison of Vector2.
    constexpr bool operator==(const Vector2Int& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2Int& o) const { return !(*this == o); }
};

constexpr Vector2Int operator*(int d, const Vector2Int& v) {
    return v * d;
}

}  // namespace engine
