/*
 * Gives the player's body one explosion push at the start of a contact.
 */
#include "game/interactable/Bubble.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/manager/TagNames.h"

namespace {
constexpr float PushRadius = 100;  // [m]: the whole bubble's neighbourhood feels the push
}

void Bubble::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("force", force);
}

void Bubble::OnCollisionEnter(const engine::Collision& collision) {
    engine::Collider* other = collision.collider();
    engine::Rigidbody* body = collision.rigidbody();
    // Only the collider's own tag counts here; the body's tag is not consulted as it is in
    // InteractableObject.
    if (other == nullptr || body == nullptr || !other->CompareTag(TagNames::Player)) return;
    const engine::Vector3 centre = transform()->position();
    // Points against the push: a player at (0, 0, 0) and a bubble at (0, 0, 2) give (0, 0, 1).
    bounceDirection = (centre - body->transform()->position()).normalized();
    body->AddExplosionForce(force, centre, PushRadius, 0, engine::ForceMode::Force);
}
