/*
 * Maps a screen point onto a rectangle by casting a ray at its plane, then moving the hit into
 * local space for the bounds test. Each step builds on the one before, so a null rectangle or a
 * missed plane ends the chain with false and a zeroed output point.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/ui/ICameraProjector.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const ICameraProjector* camera,
                                                              Vector3& worldPoint) {
    worldPoint = Vector3::zero();
    if (!rect) return false;
    Vector3 origin, direction;
    if (camera) {
        origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        // The step from depth 0 to depth 1 is not normalized, so t counts such steps rather than
        // world units. This does not affect the hit point.
        direction = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1}) - origin;
    } else {
        // Overlay space: pixels are world units and the view looks along +z.
        origin = {screenPoint.x, screenPoint.y, -100};
        direction = Vector3::forward();
    }
    const Vector3 normal = rect->rotation() * Vector3::back();
    const float denom = Vector3::Dot(direction, normal);
    // The ray runs along the plane, so there is no single crossing to divide out.
    if (std::fabs(denom) < 1e-12f) return false;
    // For an overlay rectangle at z 0, the ray starts at z -100 with direction +z and normal -z:
    // -100 / -1 gives t = 100, which lands on z 0. The normal's sign cancels out, so rectangles
    // seen from behind are hit too.
    const float t = Vector3::Dot(rect->position() - origin, normal) / denom;
    // Only a camera has a behind; in overlay space a plane nearer than the start depth still
    // counts.
    if (camera && t < 0) return false;
    worldPoint = origin + direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const ICameraProjector* camera,
                                                              Vector2& localPoint) {
    localPoint = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // Undoes position, rotation and scale, so the bounds test can stay axis-aligned even for a
    // rotated rectangle.
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const ICameraProjector* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const ICameraProjector* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

}  // namespace engine
