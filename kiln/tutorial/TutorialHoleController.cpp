/*
 * Answers the touch filter for a screen with a hole in it: a point inside the rectangle is
 * refused, so the touch passes through, and each answer also updates the shared IsInTutorialZone
 * flag.
 */
#include "kiln/tutorial/TutorialHoleController.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace KilnExtension {

engine::RectTransform* TutorialHoleController::rectTransform() const {
    if (!m_RectTransform) m_RectTransform = engine::ObjectCast<engine::RectTransform>(transform());
    return m_RectTransform.get();
}

bool TutorialHoleController::IsRaycastLocationValid(engine::Vector2 screenPoint,
                                                    engine::ICameraProjector* eventCamera) const {
    bool valid = true;
    if (isActiveAndEnabled()) {
        const engine::RectTransform* rect = rectTransform();
        // Without a rectangle there is no hole, so the touch is caught.
        valid = rect == nullptr ||
                !engine::RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, eventCamera);
    }
    IsInTutorialZone = !valid;
    return valid;
}

}  // namespace KilnExtension
