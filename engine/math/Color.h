// RGBA colour with float channels, nominally in [0, 1] (values above 1 are allowed for HDR).
#pragma once

#include <cassert>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

// A default-constructed Color is transparent black, while the constructor from three channels
// makes an opaque one.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Maps x, y, z, w to r, g, b, a. Both directions are explicit, so a vector does not turn into
    // a colour unnoticed in a call.
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    // Full green. The HTML name "green" in ColorUtility has 0x80 in this channel; "lime" is the
    // name that matches this constant.
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // The engines' yellow is slightly orange, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Indices 0 to 3 select r, g, b, a by comparison, so nothing depends on the members' layout in
    // memory. The reference writes through to the channel.
    float& operator[](int index) {
        assert(index >= 0 && index < 4);
        return index == 0 ? r : (index == 1 ? g : (index == 2 ? b : a));
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 4);
        return index == 0 ? r : (index == 1 ? g : (index == 2 ? b : a));
    }

    // t clamped to [0, 1]; alpha is interpolated too.
    static Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // A t outside [0, 1] extrapolates: from 0.2 to 0.5 with t = 2 a channel becomes 0.8, and
    // channels may leave the nominal range.
    static Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    // Perceived brightness (Rec. 601 weights).
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out. The result can exceed 1 for HDR colours, and RGBToHSV then returns that
    // as v.
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB <-> linear conversion of the colour channels; alpha is unchanged.
    Color linear() const {
        return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
    }
    Color gamma() const {
        return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
    }
    // Hue, saturation and value, each in [0, 1].
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Hue wraps, so 1.25 means 0.25; s and v are used as given. The result has alpha 1, so a round
    // trip through HSV loses the original alpha.
    static Color HSVToRGB(float h, float s, float v);

    // The operators work on alpha like the other channels and do not clamp: adding two opaque
    // colours gives alpha 2, and subtracting them gives alpha 0.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scaling fades as well as darkens: opaque white times 0.5 has alpha 0.5. Restore a afterwards
    // where only the brightness should change.
    constexpr Color operator*(float d) const { return {r * d, g * d, b * d, a * d}; }
    constexpr Color operator/(float d) const { return {r / d, g / d, b / d, a / d}; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float d) { return *this = *this * d; }
    // Approximate, as Vector4 compares.
    bool operator==(const Color& o) const { return Vector4(*this) == Vector4(o); }
    // Defined through == so that both share its tolerance: colours that differ by less than that
    // are not unequal.
    bool operator!=(const Color& o) const { return !(*this == o); }
};

constexpr Color operator*(float d, const Color& c) {
    return c * d;
}

}  // namespace engine
