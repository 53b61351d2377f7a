/*
 * Stores a respawn point while the player's collider stays in the trigger, and moves the player to
 * the stored point at start. The keys are the same for every instance, so the area that saved last
 * decides where the player returns. Start looks up this area's own point before restoring, but the
 * restore reads only the store.
 */
#include "game/checkpoint/CheckPlayerInArea.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/manager/TagNames.h"
#include "kiln/extensions/TransformExtension.h"

namespace {

void LogError(const std::string& text) {
    engine::Debug::LogError("[CheckPlayerInArea] " + text);
}

// The object that moves: the body a collider belongs to, else the collider's own object.
engine::GameObject* MovingObjectOf(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    // A tagged collider may sit on a child of the body; moving that child alone would leave the
    // body behind.
    if (auto* body = object->GetComponentInParent<engine::Rigidbody>(true)) return body->gameObject();
    return object;
}

}  // namespace

void CheckPlayerInArea::Start() {
    // The search result replaces any checkpoint reference loaded with the scene.
    checkpoint = KilnExtension::TransformExtension::FindObjectWithTag(transform(), CheckpointTag);
    if (!checkpoint)
        LogError(gameObject()->name() + ": no checkpoint found among the children (no child tagged \"" +
                 std::string(CheckpointTag) + "\")");
    // Runs even when this area has no checkpoint, since the saved point may come from another
    // area.
    LoadPlayerPosition();
}

void CheckPlayerInArea::SaveCheckpointPosition() {
    engine::Transform* point = checkpoint.get();
    if (point == nullptr) return;
    const engine::Vector3 at = point->position();
    engine::PlayerPrefs::SetFloat(KeyX, at.x);
    engine::PlayerPrefs::SetFloat(KeyY, at.y);
    engine::PlayerPrefs::SetFloat(KeyZ, at.z);
    engine::PlayerPrefs::Save();
}

void CheckPlayerInArea::LoadPlayerPosition() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(KeyX) || !PlayerPrefs::HasKey(KeyY) || !PlayerPrefs::HasKey(KeyZ)) return;
    // A player already known is kept; the tag search runs only when the reference is empty.
    if (!player) player = MovingObjectOf(engine::GameObject::FindWithTag(TagNames::Player));
    engine::GameObject* target = player.get();
    if (target == nullptr) {
        LogError("the player object was not found; the saved position is kept for later");
        return;
    }
    // Only the position is restored; the player keeps its present rotation.
    target->transform()->SetPosition(
        {PlayerPrefs::GetFloat(KeyX), PlayerPrefs::GetFloat(KeyY), PlayerPrefs::GetFloat(KeyZ)});
}

void CheckPlayerInArea::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    // Set before saving, and again on each stay call, so the reference holds while the player is
    // inside.
    player = MovingObjectOf(other->gameObject());
    SaveCheckpointPosition();
}

void CheckPlayerInArea::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    // A later LoadPlayerPosition then searches by tag again.
    player = nullptr;
}

void CheckPlayerInArea::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("checkpoint", checkpoint);
    r.Field("player", player);
}
