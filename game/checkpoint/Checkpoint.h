// The checkpoint of a land: reaching it marks the land as reached through the checkpoint popup
// (CheckpointGUI), with a particle, a soft vibration and a sound at once.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/data/IslandData.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine

// Reacts once per land: an unlocked land plays nothing and opens nothing. The look (lock or
// unlock group) is set at start and when reached; it does not follow later changes of the flag.
class Checkpoint : public engine::Behaviour {
public:
    // Real time from reaching the checkpoint to its popup [s]; runs also at time scale 0.
    static constexpr float OpenScreenDelaySeconds = 0.3f;

    engine::AssetRef<IslandData> landData;           // the land this checkpoint unlocks
    engine::Ref<engine::GameObject> lockGroup;       // shown while the land is locked
    engine::Ref<engine::GameObject> unlockGroup;     // shown once it is unlocked
    engine::Ref<engine::ParticleSystem> particle;    // played when reached
    engine::AssetRef<engine::AudioClip> reachAudio;  // played when reached
    engine::Ref<engine::Collider> _collider;         // authored; not read

    void SetUnlock(bool isUnlocked);
    // True from the moment the player reaches a locked land's checkpoint until its popup opened.
    bool IsOpeningScreen() const { return openingScreen; }

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEOpenCheckpointScreen();

    // Until the popup has unlocked the land, the land still reads as locked: a second entry in
    // those 0.3 s must not play everything again and open the popup twice.
    bool openingScreen = false;
};
