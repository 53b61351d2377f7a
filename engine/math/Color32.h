// RGBA colour with byte channels, for packed pixels and HTML colour strings.
#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

// Unlike Color, this compares exactly, byte by byte. The default value is all zero, which is
// transparent black.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : r(r), g(g), b(b), a(a) {}
    // Each channel clamped to [0, 1], scaled by 255 and rounded half to even.
    explicit Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Dividing by 255 maps 255 to exactly 1, and converting the result back with ToByte restores
    // the same byte.
    constexpr explicit operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    static Color32 Lerp(const Color32& a, const Color32& b, float t) {
        t = Mathf::Clamp01(t);
        return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
    }

    constexpr bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color32& o) const { return !(*this == o); }

    static std::uint8_t ToByte(float channel) {
        // Clamping before the cast keeps the integer within 0 to 255, so it cannot wrap. A channel
        // of 0.5 gives 127.5, which rounds to the even 128.
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
    }

private:
    static std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
        // b - a is computed as int, so it may be negative. The cast truncates, unlike ToByte: 0 to
        // 255 at t = 0.5 gives 127. Needs t in [0, 1], which Lerp ensures.
        return static_cast<std::uint8_t>(a + (b - a) * t);
    }
};

}  // namespace engine
