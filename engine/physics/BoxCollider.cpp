/*
 * Keeps a box's local centre and size, passing each change on through ShapeChanged so the world
 * rebuilds the shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/Reflector.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& value) {
    if (value == boxCenter) return;
    boxCenter = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    // Clamped before comparing: setting (-1, 2, 3) on a box of (0, 2, 3) triggers no rebuild.
    const Vector3 size = Vector3::Max(value, Vector3::zero());
    if (size == boxSize) return;
    boxSize = size;
    ShapeChanged();
}

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("center", boxCenter);
    r.Field("size", boxSize);
    if (r.IsReading()) {
        boxSize = Vector3::Max(boxSize, Vector3::zero());
        ShapeChanged();
    }
}

}  // namespace engine
