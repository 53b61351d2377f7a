/*
 * Answers pointer hits for a mask by testing the screen point against its own rectangle.
 */
#include "engine/ui/Mask.h"

#include "engine/assets/Reflector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* Mask::rectTransform() const {
    return ObjectCast<RectTransform>(transform());
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, ICameraProjector* eventCamera) const {
    const RectTransform* rt = rectTransform();
    // Without a RectTransform there is no rectangle to test, so the hit is accepted.
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

void Mask::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("showMaskGraphic", showGraphic);
}

}  // namespace engine
