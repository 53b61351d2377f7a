/*
 * Removes the collectable when a collider that itself carries the player's tag enters the trigger;
 * the object passed to Interact is not used.
 */
#include "game/interactable/DisappearObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/manager/TagNames.h"

void DisappearObject::Interact(engine::GameObject* player) {
    engine::Object::Destroy(gameObject());
}

void DisappearObject::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    Interact(other->gameObject());
}
