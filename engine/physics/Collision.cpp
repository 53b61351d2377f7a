/*
 * Resolves the other side of a contact; gameObject() follows the collider but transform() prefers
 * the body, so they may belong to different objects.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
    return otherCollider ? otherCollider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    if (otherBody) return otherBody->transform();
    return otherCollider ? otherCollider->transform() : nullptr;
}

}  // namespace engine
