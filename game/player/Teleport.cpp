/*
 * Moves whichever object the caller passes, not the one this behaviour sits on.
 */
#include "game/player/Teleport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void Teleport::TeleportTo(engine::GameObject* target, const engine::Vector3& endPosition) {
    if (target == nullptr) return;
    target->transform()->SetPosition(endPosition);
}
