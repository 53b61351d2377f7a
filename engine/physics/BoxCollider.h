// A box-shaped collider.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    ENGINE_OBJECT_TYPE(BoxCollider, Collider)

    BoxCollider() = default;

    // [m] box centre in the object's local space (scaled with it).
    const Vector3& center() const { return boxCenter; }
    void SetCenter(const Vector3& value);
    // [m] full size in local space, each component >= 0 (negative values are taken as 0).
    const Vector3& size() const { return boxSize; }
    void SetSize(const Vector3& value);

    void Reflect(Reflector& r) override;

private:
    Vector3 boxCenter = Vector3::zero();
    Vector3 boxSize = Vector3::one();
};

}  // namespace engine
