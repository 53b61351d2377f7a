/*
 * Wraps a message in a colour tag and sends it to the engine's log. Content is inserted unescaped,
 * so tags inside it stay tags.
 */
#include "kiln/common/KilnLogger.h"

#include "engine/core/Debug.h"
#include "engine/math/ColorUtility.h"

namespace KilnExtension {

std::string KilnLogger::Format(std::string_view content, const engine::Color& color) {
    std::string line = "<color=#" + engine::ColorUtility::ToHtmlStringRGB(color) + ">";
    line += content;
    line += "</color>";
    return line;
}

void KilnLogger::Log(std::string_view content, const engine::Color& color) {
    engine::Debug::Log(Format(content, color));
}

}  // namespace KilnExtension
