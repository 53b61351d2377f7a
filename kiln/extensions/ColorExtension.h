// Colours as "#RRGGBBAA" codes, as they are saved.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace KilnExtension {

class ColorExtension {
public:
    // "#" and eight upper-case hexadecimal digits: red, green, blue, alpha.
    static std::string ToHexaCode(const engine::Color& color);
    // The colour of an HTML-style code ("#" with 3, 4, 6 or 8 hexadecimal digits, or a colour
    // name the engine knows); defaultValue for anything else.
    static engine::Color ToColor(std::string_view hexaCode, const engine::Color& defaultValue);
    static bool SameHexaCode(const engine::Color& color1, const engine::Color& color2);
};

}  // namespace KilnExtension
