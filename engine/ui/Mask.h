// Limits what is seen of its object's children to its own rectangle, and lets pointers hit them
// only inside it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class RectTransform;

class Mask : public Behaviour, public ICanvasRaycastFilter {
public:
    ENGINE_OBJECT_TYPE(Mask, Behaviour)

    // Whether the graphic on the mask's own object is drawn (it always clips).
    bool showMaskGraphic() const { return showGraphic; }
    void SetShowMaskGraphic(bool value) { showGraphic = value; }

    RectTransform* rectTransform() const;

    bool IsRaycastLocationValid(Vector2 screenPoint, ICameraProjector* eventCamera) const override;

    void Reflect(Reflector& r) override;

private:
    bool showGraphic = true;
};

}  // namespace engine
