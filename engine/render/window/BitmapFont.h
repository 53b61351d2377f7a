// The window's built-in text face: 5 x 7 pixel glyphs for printable ASCII, laid out into lines
// that fit a rectangle, so texts show without any font file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    // A glyph cell with one pixel of spacing to the right and below.
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 8;

    // Row `row` (0 = top) of the glyph for `c` as 5 bits, bit 4 the leftmost pixel. Characters
    // outside printable ASCII show as '?'; lower-case letters have their own glyphs.
    static unsigned char GlyphRow(char c, int row);

    // A lit pixel of laid-out text: its square's bottom-left corner [px] and side [px].
    struct Pixel {
        float x;
        float y;
    };
    // Lays `text` out in `area` (screen pixels) at `pixelHeight` per line: markup in angle
    // brackets is dropped, lines break at '\n' and wrap at spaces to fit the width, and the block
    // is placed by `alignment`. Appends the lit pixels; `pixelSize` receives their side.
    static void Layout(std::string_view text, const Rect& area, float pixelHeight, TextAnchor alignment,
                       std::vector<Pixel>& out, float& pixelSize);
};

}  // namespace engine
