// The tint a graphic is drawn with on top of its own colour: what colour transitions and
// cross-fades animate, so the authored colour stays untouched.
#pragma once

#include "engine/math/Color.h"

namespace engine {

class CanvasRenderer {
public:
    Color GetColor() const { return tint; }
    void SetColor(const Color& value) { tint = value; }
    float GetAlpha() const { return tint.a; }
    void SetAlpha(float value) { tint.a = value; }
    // A culled graphic is neither drawn nor hit by pointers.
    bool cull() const { return culled; }
    void SetCull(bool value) { culled = value; }

private:
    Color tint = Color::white();
    bool culled = false;
};

}  // namespace engine
