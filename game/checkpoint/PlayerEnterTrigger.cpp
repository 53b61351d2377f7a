/*
 * Counts the player-tagged colliders inside the volume and raises OnPlayerEnter for each one that
 * enters, even when another is already inside.
 */
#include "game/checkpoint/PlayerEnterTrigger.h"

#include "engine/physics/Collider.h"
#include "game/manager/TagNames.h"

namespace {

bool IsPlayer(const engine::Collider* other) {
    return other != nullptr && other->CompareTag(TagNames::Player);
}

}  // namespace

void PlayerEnterTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    ++playersInside;
    OnPlayerEnter.Invoke();
}

void PlayerEnterTrigger::OnTriggerExit(engine::Collider* other) {
    // An exit with no counted entry leaves the count at zero.
    if (IsPlayer(other) && playersInside > 0) --playersInside;
}

void PlayerEnterTrigger::OnDisable() {
    playersInside = 0;
}
