/*
 * Converts colours to and from hexadecimal codes through the engine's ColorUtility, and compares
 * them by code.
 */
#include "kiln/extensions/ColorExtension.h"

#include "engine/math/ColorUtility.h"

namespace KilnExtension {

std::string ColorExtension::ToHexaCode(const engine::Color& color) {
    return "#" + engine::ColorUtility::ToHtmlStringRGBA(color);
}

engine::Color ColorExtension::ToColor(std::string_view hexaCode, const engine::Color& defaultValue) {
    engine::Color color = defaultValue;
    // Returns defaultValue itself, so the result does not depend on what a failed parse leaves in
    // color.
    if (!engine::ColorUtility::TryParseHtmlString(hexaCode, color)) return defaultValue;
    return color;
}

bool ColorExtension::SameHexaCode(const engine::Color& color1, const engine::Color& color2) {
    // Channels are compared as two hexadecimal digits each, so differences too small to change a
    // digit count as equal.
    return ToHexaCode(color1) == ToHexaCode(color2);
}

}  // namespace KilnExtension
