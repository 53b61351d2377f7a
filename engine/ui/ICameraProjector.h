// The seam between the UI and whatever camera renders the world: the two projections the UI
// needs for camera canvases, world-space canvases and screen-to-rectangle conversions.
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Implemented by the render module's Camera (a component, so UI code can keep a Ref to it) and by
// test cameras. Screen coordinates are pixels with the origin at the bottom-left.
class ICameraProjector {
public:
    virtual ~ICameraProjector() = default;
    // x, y: the screen point [px]; z: distance in front of the camera along its view axis [m]
    // (negative behind it; the point is projected all the same).
    virtual Vector3 WorldToScreenPoint(const Vector3& worldPoint) const = 0;
    // The inverse: screenPoint.z is the distance in front of the camera [m].
    virtual Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const = 0;
};

}  // namespace engine
