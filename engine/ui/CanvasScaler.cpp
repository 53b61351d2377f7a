/*
 * Computes a canvas's scale factor from the screen size in one of three modes. Canvas asks the
 * enabled scaler on a root canvas through ComputeScaleFactor; changes here only raise the canvas
 * settings version, so the next UI pass lays out again.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::SetScaleFactor(float value) {
    // Negated so that NaN is refused too.
    if (!(value > 0)) {
        Debug::LogError("[CanvasScaler] scaleFactor must be > 0; ignored");
        return;
    }
    constantScale = value;
    Changed();
}

void CanvasScaler::SetReferenceResolution(Vector2 value) {
    if (!(value.x > 0) || !(value.y > 0)) {
        Debug::LogError("[CanvasScaler] referenceResolution must be positive; ignored");
        return;
    }
    reference = value;
    Changed();
}

void CanvasScaler::SetMatchWidthOrHeight(float value) {
    match = Mathf::Clamp01(value);
    Changed();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    float result = 1;
    switch (scaleMode) {
        case ScaleMode::ConstantPixelSize:
            result = constantScale;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            // Without a positive size on both sides the factor stays 1; the ratios and logarithms
            // below need positive values.
            if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) break;
            const float byWidth = screen.x / reference.x;
            const float byHeight = screen.y / reference.y;
            switch (matchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space keeps a 0.5 match symmetric between halving and doubling.
                    const float m = Mathf::Clamp01(match);
                    // Ratios of 2 and 0.5 at a match of 0.5 have logarithms 1 and -1, which blend
                    // to 0 and give 1; a plain average would give 1.25.
                    result = std::pow(2.0f, Mathf::Lerp(std::log2(byWidth), std::log2(byHeight), m));
                    break;
                }
                case ScreenMatchMode::Expand:
                    // With an 800x600 reference, a 1600x600 screen has ratios 2 and 1. Expand
                    // takes 1, so the canvas grows to 1600x600; Shrink takes 2, so it becomes
                    // 800x300.
                    result = std::min(byWidth, byHeight);
                    break;
                case ScreenMatchMode::Shrink:
                    result = std::max(byWidth, byHeight);
                    break;
            }
            break;
        }
        case ScaleMode::ConstantPhysicalSize:
            if (screenDpi > 0 && spriteDpi > 0) result = screenDpi / spriteDpi;
            break;
    }
    // Canvas divides by this result, so anything not positive and finite becomes 1.
    return result > 0 && std::isfinite(result) ? result : 1.0f;
}

void CanvasScaler::Changed() {
    Canvas::MarkLayoutChanged();
}

void CanvasScaler::OnEnable() {
    Changed();
}

void CanvasScaler::OnDisable() {
    Changed();
}

void CanvasScaler::Reflect(Reflector& r) {
    Changed();
    Behaviour::Reflect(r);
    r.Field("uiScaleMode", scaleMode);
    r.Field("scaleFactor", constantScale);
    r.Field("referenceResolution", reference);
    r.Field("screenMatchMode", matchMode);
    r.Field("matchWidthOrHeight", match);
    r.Field("physicalDpi", screenDpi);
    r.Field("defaultSpriteDPI", spriteDpi);
    r.Field("referencePixelsPerUnit", refPixelsPerUnit);
}

}  // namespace engine
