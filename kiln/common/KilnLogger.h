// Coloured debug-log lines: "<color=#RRGGBB>" + content + "</color>".
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace KilnExtension {

class KilnLogger {
public:
    // The colour's red, green and blue as six upper-case hexadecimal digits (alpha ignored).
    static void Log(std::string_view content, const engine::Color& color);
    // The line Log writes, without writing it.
    static std::string Format(std::string_view content, const engine::Color& color);
};

}  // namespace KilnExtension
