/*
 * Filters the engine's contact reports down to the player's colliders and passes them to the two
 * virtual handlers. Reports are forwarded one by one without counting, so a derived class has to
 * cope with repeated calls itself, as Bomb and ShakingPlatform do.
 */
#include "game/interactable/InteractableObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/manager/TagNames.h"

void InteractableObject::Start() {
    objectCollider = GetComponent<engine::Collider>();
}

bool InteractableObject::CheckColliderWithPlayer(const engine::Collider* other) const {
    if (other == nullptr) return false;
    // Tested first, so a tagged collider passes even without an attached body.
    if (other->CompareTag(TagNames::Player)) return true;
    // A collider on a child of the player's body counts as the player's.
    const engine::Rigidbody* body = other->attachedRigidbody();
    return body != nullptr && body->CompareTag(TagNames::Player);
}

void InteractableObject::OnCollisionEnter(const engine::Collision& collision) {
    if (CheckColliderWithPlayer(collision.collider())) OnPlayerCollision();
}

void InteractableObject::OnCollisionExit(const engine::Collision& collision) {
    if (CheckColliderWithPlayer(collision.collider())) OnPlayerNoCollision();
}
