// A component that can refuse pointer hits on the graphics at or below its object.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class ICameraProjector;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, ICameraProjector* eventCamera) const = 0;
};

}  // namespace engine
