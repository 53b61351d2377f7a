// How log lines reach a terminal: the rich-text colour markup of log messages
// (`<color=#RRGGBB>...</color>`) becomes terminal colour, is stripped, or is kept as written.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class ColorMode {
    Auto,    // colour on a terminal (unless NO_COLOR is set or TERM is "dumb"); raw text elsewhere
    Always,  // colour, wherever the output goes
    Never,   // markup stripped
};

// Parses "auto", "always" or "never" (also GNU's "yes"/"no"/"tty" spellings); false otherwise.
bool ParseColorMode(std::string_view text, ColorMode& mode);

enum class MarkupRendering { Keep, Ansi, Strip };

// What the given mode does for a stream: isTerminal says whether it is a terminal, noColor whether
// NO_COLOR is set to a non-empty value, dumbTerminal whether TERM is "dumb".
MarkupRendering ChooseRendering(ColorMode mode, bool isTerminal, bool noColor, bool dumbTerminal);

// `<color=#RRGGBB>` (also #RGB, #RRGGBBAA and the common colour names) and `</color>`: as 24-bit
// SGR sequences (closing restores the enclosing colour) or removed. Other tags (<b>, <i>, <size>)
// are removed in both cases; malformed tags are left as text. Keep returns the text unchanged.
std::string RenderMarkup(std::string_view text, MarkupRendering rendering);

}  // namespace engine
