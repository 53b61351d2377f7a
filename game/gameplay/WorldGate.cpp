/*
 * Sends the player to another world on contact with the gate. A contact counts only once the gate
 * is activated and the collider belongs to the player; the gate then plays its sound, switches
 * itself off and starts the outer load on the island manager. When the lands are in place, the
 * callback teleports the player to the new world's first land, or to the end point of its last
 * land when going back.
 */
#include "game/gameplay/WorldGate.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/TagNames.h"
#include "game/player/PlayerController.h"
#include "kiln/audio/AudioManager.h"

namespace {

// A collider on a child object resolves to the object that carries the rigidbody, where the
// controller is looked for.
PlayerController* ControllerOf(engine::Collider* other) {
    engine::Rigidbody* body = other->attachedRigidbody();
    engine::GameObject* object = body != nullptr ? body->gameObject() : other->gameObject();
    return object->GetComponent<PlayerController>();
}

}  // namespace

engine::Transform* WorldGate::GetDestination(PortalGateType type) {
    IslandManager* islands = IslandManager::Ins();
    if (islands == nullptr) return nullptr;
    if (type == PortalGateType::Previous) {
        // The manager's lands are read at call time, so this must run after the load; earlier it
        // would return a point in the world being left.
        Island* last = islands->lastLand();
        return last != nullptr ? last->EndPoint() : nullptr;
    }
    Island* first = islands->firstLand();
    return first != nullptr ? first->PlayerStartPosition() : nullptr;
}

std::string WorldGate::GetTitle() const {
    return type == PortalGateType::Previous ? "PREVIOUS WORLD" : "NEXT WORLD";
}

void WorldGate::Start() {
    StartRoutine(IEActivate());
}

engine::Routine WorldGate::IEActivate() {
    // Contacts during the delay are dropped, not kept: a player already inside must leave and
    // enter again. isActivated is also an authored field, and setting it to true skips the delay.
    co_await engine::WaitForSecondsRealtime(ActivationDelaySeconds);
    isActivated = true;
}

void WorldGate::OnTriggerEnter(engine::Collider* other) {
    if (!isActivated || other == nullptr || !other->CompareTag(TagNames::Player)) return;
    if (ControllerOf(other) == nullptr) return;
    IslandManager* islands = IslandManager::Ins();
    if (islands == nullptr) {
        engine::Debug::LogError("[WorldGate] no island manager: the gate cannot load its world");
        return;
    }
    WorldDatas* world = destinationWorld.get();
    if (world == nullptr) {
        engine::Debug::LogError("[WorldGate] " + gameObject()->name() + ": no destination world");
        return;
    }
    if (auto* audio = KilnExtension::Audio::AudioManager::Ins(); audio != nullptr && teleportSound)
        audio->PlaySFX(teleportSound.shared());
    // Switched off before the load starts, so a second contact during its settling time cannot
    // request another one.
    gameObject()->SetActive(false);
    // On the island manager: the load destroys this gate with its land, and a routine dies with
    // its object. The callback keeps only the type.
    const PortalGateType gateType = type;
    islands->StartRoutine(islands->IELoadWorld(world, true, [gateType] {
        engine::Transform* destination = GetDestination(gateType);
        GameManager* game = GameManager::Ins();
        PlayerController* player = game != nullptr ? game->Player.get() : nullptr;
        if (player != nullptr && destination != nullptr) player->Teleport(destination, true);
    }));
}

void WorldGate::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("destinationWorld", destinationWorld);
    r.Field("type", type);
    r.Field("teleportSound", teleportSound);
    r.Field("isActivated", isActivated);
}
