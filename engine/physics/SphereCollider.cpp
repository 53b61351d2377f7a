/*
 * Holds a sphere's centre and radius, and calls ShapeChanged after a real change or a read, so the
 * collision shape follows the fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/Reflector.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& value) {
    if (value == sphereCenter) return;
    sphereCenter = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    // NaN also fails this test and becomes 0.
    const float r = value > 0 ? value : 0.0f;
    if (r == sphereRadius) return;
    sphereRadius = r;
    ShapeChanged();
}

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("center", sphereCenter);
    r.Field("radius", sphereRadius);
    if (r.IsReading()) {
        if (!(sphereRadius > 0)) sphereRadius = 0;
        ShapeChanged();
    }
}

}  // namespace engine
