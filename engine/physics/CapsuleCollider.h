// A capsule-shaped collider (a cylinder with half-sphere ends), the usual character shape.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// The radius is scaled by the larger of the two scales across the axis, the height by the scale
// along it. A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    ENGINE_OBJECT_TYPE(CapsuleCollider, Collider)

    CapsuleCollider() = default;

    // [m] centre in the object's local space.
    const Vector3& center() const { return capsuleCenter; }
    void SetCenter(const Vector3& value);
    // [m] >= 0.
    float radius() const { return capsuleRadius; }
    void SetRadius(float value);
    // [m] full height, ends included, >= 0.
    float height() const { return capsuleHeight; }
    void SetHeight(float value);
    // Local axis of the capsule: 0 = X, 1 = Y, 2 = Z (other values are refused with an error line).
    int direction() const { return capsuleDirection; }
    void SetDirection(int value);

    void Reflect(Reflector& r) override;

private:
    Vector3 capsuleCenter = Vector3::zero();
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    int capsuleDirection = 1;
};

}  // namespace engine
