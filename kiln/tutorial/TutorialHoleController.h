// A screen element that catches touches everywhere except inside its own rectangle: laid over the
// whole screen with its rectangle on the target, it lets touches reach only the target.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {
class RectTransform;
}

namespace KilnExtension {

// The graphics it filters are those at or below its object (a dim image larger than the hole,
// as a child of the hole's rectangle). While it is inactive or disabled it filters nothing.
class TutorialHoleController : public engine::Behaviour, public engine::ICanvasRaycastFilter {
public:
    // True exactly while an active hole is receiving a touch inside its rectangle (as of the
    // latest question asked by the touch filter).
    static inline bool IsInTutorialZone = false;

    // True (the touch is caught here) only outside the rectangle; always true when inactive.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint,
                                engine::ICameraProjector* eventCamera) const override;

    // This object's rectangle, looked up once and cached; null when it has none.
    engine::RectTransform* rectTransform() const;

private:
    mutable engine::Ref<engine::RectTransform> m_RectTransform;
};

}  // namespace KilnExtension
