/*
 * Puts the whole player object at the end point when a collider tagged as the player enters the
 * trigger, through a Teleport when one is available and by setting the position directly
 * otherwise.
 */
#include "game/interactable/Telegate.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/manager/TagNames.h"
#include "game/player/Teleport.h"

void Telegate::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("teleport", teleport);
    r.Field("endPosition", endPosition);
}

void Telegate::Awake() {
    // An authored reference wins over the lookup. Both may be empty, and OnTriggerEnter then moves
    // the player itself.
    if (!teleport) teleport = GetComponent<Teleport>();
}

void Telegate::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    engine::Transform* end = endPosition.get();
    if (end == nullptr) return;
    // The body's object, so a collider on a child does not leave its character behind.
    engine::Rigidbody* body = other->attachedRigidbody();
    // A collider without a body stands for its own object.
    engine::GameObject* player = body != nullptr ? body->gameObject() : other->gameObject();
    if (Teleport* mover = teleport.get()) {
        mover->TeleportTo(player, end->position());
    } else {
        player->transform()->SetPosition(end->position());
    }
}
