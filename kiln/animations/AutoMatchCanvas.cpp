/*
 * Picks the scaler's match side once, in Awake; a later change of screen size is not followed.
 */
#include "kiln/animations/AutoMatchCanvas.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace KilnExtension::Animation {

void AutoMatchCanvas::Awake() {
    engine::CanvasScaler* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    // Both heights are divisors below, so zero or negative ones leave the scaler as it was.
    if (!scaler || engine::Screen::height() <= 0 || defaultHeight <= 0) return;
    const float screenAspect = static_cast<float>(engine::Screen::width()) / engine::Screen::height();
    // The default reference is 720 / 1280 = 0.5625. A 1536x2048 screen gives 0.75 and matches
    // height; 1080x1920 gives exactly 0.5625 and matches width.
    scaler->SetMatchWidthOrHeight(screenAspect > defaultWidth / defaultHeight ? 1.0f : 0.0f);
}

void AutoMatchCanvas::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("defaultWidth", defaultWidth);
    r.Field("defaultHeight", defaultHeight);
}

}  // namespace KilnExtension::Animation
