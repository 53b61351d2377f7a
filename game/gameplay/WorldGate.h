// A world gate: once active (3 s of real time after its start), the player walking in loads the
// gate's destination world behind the loading-world screen and arrives on its first land (Next)
// or at its last land's end point (Previous).
#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/data/WorldDatas.h"
#include "game/gameplay/PortalGateType.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

// The load destroys the gate's own land; the arrival is worked out afterwards from the gate's
// type alone, on the lands of the destination world. The gate does not call Go: the standing
// land follows when the player enters the land it arrives on.
class WorldGate : public engine::Behaviour {
public:
    // Real time after start during which the gate ignores the player, who may arrive in it [s].
    static constexpr float ActivationDelaySeconds = 3;

    engine::AssetRef<WorldDatas> destinationWorld;  // the world the gate loads
    PortalGateType type = PortalGateType::Next;
    engine::AssetRef<engine::AudioClip> teleportSound;  // played when the gate is used
    bool isActivated = false;

    // Where the player arrives, read on the lands loaded now: none while no land is loaded.
    engine::Transform* GetDestination() const { return GetDestination(type); }
    static engine::Transform* GetDestination(PortalGateType type);
    // "NEXT WORLD" / "PREVIOUS WORLD".
    std::string GetTitle() const;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEActivate();
};
