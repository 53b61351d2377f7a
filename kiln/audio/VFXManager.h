// Spawns one-shot visual effects by name ("Explosion", "FallingRock") at a position; each copy is
// destroyed by the engine once its record's destroyTime has passed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "kiln/audio/VFX.h"

namespace engine {
class GameObject;
}

// One live instance: a later component destroys itself (only the component) when it wakes; the
// first registers itself and survives scene loads.
class VFXManager : public engine::Behaviour {
public:
    static VFXManager* Instance() { return instance.get(); }

    std::vector<VFX> itemVFXs;    // effects of objects on the lands
    std::vector<VFX> playerVFXs;  // effects of the player

    // A copy of the first record named `name` at `position` with no rotation, or null with the
    // warning "VFX: <name> not found!" when no record has the name.
    engine::GameObject* SpawnVFX(const std::string& name, const engine::Vector3& position);
    engine::GameObject* SpawnPlayerVFX(const std::string& name, const engine::Vector3& position);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    static engine::GameObject* Spawn(const std::vector<VFX>& records, const std::string& name,
                                     const engine::Vector3& position);
    static inline engine::Ref<VFXManager> instance;
};
