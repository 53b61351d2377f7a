// A respawn area: while the player stands in its volume the area's respawn point (its first
// descendant tagged "Checkpoint") is saved, and at start a saved point is restored.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

// Saved state: the floats "CheckpointX", "CheckpointY", "CheckpointZ" (world position [m]);
// nothing is restored unless all three are present. The store is written and flushed on every
// physics step the player spends inside (the journal makes that cheap).
class CheckPlayerInArea : public engine::Behaviour {
public:
    static constexpr const char* CheckpointTag = "Checkpoint";
    static constexpr const char* KeyX = "CheckpointX";
    static constexpr const char* KeyY = "CheckpointY";
    static constexpr const char* KeyZ = "CheckpointZ";

    engine::Ref<engine::Transform> checkpoint;  // the respawn point, found at start
    engine::Ref<engine::GameObject> player;     // the player's object while inside, else none

    // Writes the respawn point and flushes the store. An area without a respawn point writes
    // nothing: there is no point to come back to, and the last saved one stays valid.
    void SaveCheckpointPosition();
    // Puts the player (found by its tag when not known) at the saved point, directly, not
    // through the character motor; nothing without all three keys.
    void LoadPlayerPosition();

    void Start() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;
};
