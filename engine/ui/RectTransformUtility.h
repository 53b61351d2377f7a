// Conversions between screen points, world points and rectangle-local points, through the
// camera that sees the canvas (none for screen-overlay canvases, whose world space is pixels).
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class ICameraProjector;
class RectTransform;

class RectTransformUtility {
public:
    // The world point on the rectangle's plane under the screen point. False when the ray
    // through the point misses the plane (parallel, or the plane is behind the camera).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ICameraProjector* camera, Vector3& worldPoint);
    // The same point in the rectangle's local space (x, y), e.g. for anchoredPosition of a child
    // whose anchors meet at the parent's pivot.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ICameraProjector* camera, Vector2& localPoint);
    // Inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const ICameraProjector* camera = nullptr);
    // Without a camera the world point's x and y are taken as pixels.
    static Vector2 WorldToScreenPoint(const ICameraProjector* camera, const Vector3& worldPoint);
};

}  // namespace engine
