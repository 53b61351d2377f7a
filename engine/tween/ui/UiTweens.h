// Tween shortcuts for the UI: anchored positions and sizes, graphic colours and fades, image fill
// amounts, canvas-group fades and typed-in text. Each targets the component it animates.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

// All durations are in seconds (>= 0); a null component gives an empty handle.
TweenHandle DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration,
                        bool snapping = false);
TweenHandle DOAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping = false);
TweenHandle DOSizeDelta(RectTransform* target, const Vector2& endValue, float duration,
                        bool snapping = false);

TweenHandle DOColor(Graphic* target, const Color& endValue, float duration);
TweenHandle DOFade(Graphic* target, float endValue, float duration);      // alpha only
TweenHandle DOFillAmount(Image* target, float endValue, float duration);  // clamped to 0..1
TweenHandle DOFade(CanvasGroup* target, float endValue, float duration);

// Types endValue in, one character (a UTF-8 code point) at a time, replacing the text. With
// richTextEnabled, markup tags such as <b> or <color=#f00> appear whole, count as no characters,
// and tags still open are closed, so every step is well-formed markup.
TweenHandle DOText(Text* target, std::string endValue, float duration, bool richTextEnabled = true);

}  // namespace engine
