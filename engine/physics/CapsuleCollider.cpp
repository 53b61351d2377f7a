/*
 * Setters and serialization for the capsule's local shape. Each setter returns early when nothing
 * changes, otherwise stores the value and calls ShapeChanged; reading applies the same limits once
 * the fields are loaded. A height below twice the radius is stored as given.
 */
#include "engine/physics/CapsuleCollider.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& value) {
    if (value == capsuleCenter) return;
    capsuleCenter = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    // NaN fails this comparison and becomes 0, just as negative values do.
    const float r = value > 0 ? value : 0.0f;
    if (r == capsuleRadius) return;
    capsuleRadius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    const float h = value > 0 ? value : 0.0f;
    if (h == capsuleHeight) return;
    capsuleHeight = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    if (value < 0 || value > 2) {
        Debug::LogError("[Physics] CapsuleCollider direction must be 0, 1 or 2 (got " +
                        std::to_string(value) + ")");
        return;
    }
    if (value == capsuleDirection) return;
    capsuleDirection = value;
    ShapeChanged();
}

void CapsuleCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    // Field overwrites the member before its range can be checked, so a loaded 3 is reported and
    // this axis put back.
    const int previousDirection = capsuleDirection;
    r.Field("center", capsuleCenter);
    r.Field("radius", capsuleRadius);
    r.Field("height", capsuleHeight);
    r.Field("direction", capsuleDirection);
    if (r.IsReading()) {
        if (!(capsuleRadius > 0)) capsuleRadius = 0;
        if (!(capsuleHeight > 0)) capsuleHeight = 0;
        if (capsuleDirection < 0 || capsuleDirection > 2) {
            r.Fail("direction must be 0, 1 or 2");
            capsuleDirection = previousDirection;
        }
        ShapeChanged();
    }
}

}  // namespace engine
