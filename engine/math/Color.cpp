// Out-of-line Color: hue/saturation/value conversion.
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float maxC = rgb.maxColorComponent();
    const float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Greys have no hue. Returning here also avoids dividing by a zero delta below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;  // hue in sixths of the circle, in [-1, 5)
    // For (1, 0, 0.5) the sector is (0 - 0.5) / 1 = -0.5, and -0.5 / 6 wraps round to a hue of
    // about 0.917.
    if (maxC == rgb.r)
        sector = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g)
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    // Hue 1 is the same red as hue 0, so a wrap that rounds up to 1 is folded back.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    const float scaled = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The clamp covers a scaled hue that rounds up to 6. For h = 0.5, scaled is 3, f is 0 and q
    // equals v, which gives {p, v, v}, a cyan.
    const int sector = Mathf::Clamp(static_cast<int>(std::floor(scaled)), 0, 5);
    const float f = scaled - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

}  // namespace engine
