// What a ray or sphere query found: the point, the surface normal, the distance along the query
// and the collider (with its body and transform).
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

class RaycastHit {
public:
    RaycastHit() = default;

    // World-space hit point. A sphere cast that starts overlapping a collider reports that collider
    // at distance 0 with the point (0, 0, 0) and the normal opposite to the cast direction.
    const Vector3& point() const { return hitPoint; }
    void SetPoint(const Vector3& value) { hitPoint = value; }
    // Unit surface normal at the hit, facing the query.
    const Vector3& normal() const { return hitNormal; }
    void SetNormal(const Vector3& value) { hitNormal = value; }
    // [m] along the query direction from its origin (for a sphere cast: how far the sphere's
    // centre travelled).
    float distance() const { return hitDistance; }
    void SetDistance(float value) { hitDistance = value; }
    // For a mesh collider the triangle hit (index into its triangles / 3), otherwise -1.
    int triangleIndex() const { return hitTriangle; }

    // None once the collider has been destroyed.
    Collider* collider() const { return hitCollider.get(); }
    // The collider's attached body, or null.
    Rigidbody* rigidbody() const;
    // The body's transform when the collider has a body, else the collider's own transform.
    Transform* transform() const;

    // For the physics module: fills the hit.
    void Set(Collider* collider, const Vector3& point, const Vector3& normal, float distance,
             int triangleIndex = -1);

private:
    Ref<Collider> hitCollider;
    Vector3 hitPoint = Vector3::zero();
    Vector3 hitNormal = Vector3::zero();
    float hitDistance = 0;
    int hitTriangle = -1;
};

}  // namespace engine
