// Conversion between colours and HTML colour strings ("#RRGGBB", "#RGBA", "red", ...).
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

class ColorUtility {
public:
    // Accepts "#RGB", "#RRGGBB", "#RGBA" and "#RRGGBBAA" (hex digits in either case; a missing
    // alpha is opaque) and the common colour names (case-insensitive). On failure returns false
    // and leaves `color` unchanged.
    static bool TryParseHtmlString(std::string_view htmlString, Color& color);
    // "RRGGBB" in uppercase hex, no '#'; channels are clamped to [0, 1] and rounded half to even.
    static std::string ToHtmlStringRGB(const Color& color);
    // "RRGGBBAA", as above.
    static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace engine
