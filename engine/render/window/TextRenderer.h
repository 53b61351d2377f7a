// The window's text: UTF-8 strings drawn with a TrueType face (DejaVu Sans by default) at the exact
// pixel size they are shown at, so they stay crisp at any window size. Rendered lines are kept as
// textures and reused while the same text is drawn at the same size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class TextRenderer {
public:
    // The face is found at SKYHOP_FONT, else among the usual DejaVu Sans locations; without one
    // there is one error line and texts are not drawn.
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool hasFace() const;

    // Draws `text` (rich-text tags dropped; lines break at '\n' and wrap to the area's width) in
    // `area` (screen pixels, origin bottom-left) at `pixelHeight` per line, placed by `alignment`.
    // Needs the OpenGL context current with a pixel orthographic projection.
    void Draw(std::string_view text, const Rect& area, float pixelHeight, TextAnchor alignment,
              const Color& color);

    // Textures not drawn for a few frames are released; call once per frame.
    void EndFrame();

    // The face's file, for the log (empty without one).
    const std::string& facePath() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
