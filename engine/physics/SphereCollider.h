// A sphere-shaped collider.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Under a non-uniform scale the sphere stays round: its radius is scaled by the largest axis
// scale, as the engines do.
class SphereCollider final : public Collider {
public:
    ENGINE_OBJECT_TYPE(SphereCollider, Collider)

    SphereCollider() = default;

    // [m] centre in the object's local space.
    const Vector3& center() const { return sphereCenter; }
    void SetCenter(const Vector3& value);
    // [m] >= 0 (negative values are taken as 0).
    float radius() const { return sphereRadius; }
    void SetRadius(float value);

    void Reflect(Reflector& r) override;

private:
    Vector3 sphereCenter = Vector3::zero();
    float sphereRadius = 0.5f;
};

}  // namespace engine
