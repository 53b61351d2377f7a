// Helpers over things drawn with a colour (UI graphics, sprite renderers).
#pragma once

#include "engine/math/Color.h"

namespace KilnExtension {

class CanvasUIExtension {
public:
    // Replaces the alpha of the colour, keeping red, green and blue. G is any drawn thing with
    // color() and SetColor() (a UI graphic, a sprite renderer); none is ignored.
    template <class G>
    static void SetAlpha(G* graphic, float alpha) {
        if (!graphic) return;
        engine::Color color = graphic->color();
        color.a = alpha;
        graphic->SetColor(color);
    }
};

}  // namespace KilnExtension
