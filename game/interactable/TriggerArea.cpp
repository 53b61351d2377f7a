/*
 * Keeps the list of character bodies that have entered the trigger, without duplicates. The
 * entries are weak references, so a destroyed body remains as an empty entry until an exit clears
 * it, and readers must test each one before use.
 */
#include "game/interactable/TriggerArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Mover.h"

bool TriggerArea::HasBodies() const {
    for (const auto& body : rigidbodiesInTriggerArea)
        if (body) return true;
    return false;
}

void TriggerArea::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) return;
    engine::Rigidbody* body = other->attachedRigidbody();
    if (body == nullptr || other->GetComponent<Mover>() == nullptr) return;
    // A body counted twice would be carried twice as far.
    for (const auto& known : rigidbodiesInTriggerArea)
        if (known.get() == body) return;
    rigidbodiesInTriggerArea.emplace_back(body);
}

void TriggerArea::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr) return;
    engine::Rigidbody* body = other->attachedRigidbody();
    // A collider without a body gives null here, which matches only entries that are already dead.
    std::erase_if(rigidbodiesInTriggerArea, [body](const engine::Ref<engine::Rigidbody>& known) {
        return !known || known.get() == body;
    });
}
