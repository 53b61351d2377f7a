/*
 * Stores the result of one physics query and looks up the body and transform through the stored
 * collider when asked.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RaycastHit::Set(Collider* collider, const Vector3& point, const Vector3& normal, float distance,
                     int triangleIndex) {
    hitCollider = collider;
    hitPoint = point;
    hitNormal = normal;
    hitDistance = distance;
    hitTriangle = triangleIndex;
}

Rigidbody* RaycastHit::rigidbody() const {
    // Fetched on each call, and null when there is no collider, as in a hit that was never set.
    Collider* c = hitCollider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = hitCollider.get();
    if (!c) return nullptr;
    // The body's transform comes first, so a hit on a child collider of a compound body gives the
    // body's object.
    if (Rigidbody* rb = c->attachedRigidbody()) return rb->transform();
    return c->transform();
}

}  // namespace engine
