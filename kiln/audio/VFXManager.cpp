/*
 * Finds an effect record by name, copies its template at a position and schedules the copy's
 * destruction. SpawnVFX and SpawnPlayerVFX share one search and differ only in the list they pass.
 * Awake settles which component holds the shared instance.
 */
#include "kiln/audio/VFXManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"

void VFXManager::Awake() {
    if (instance && instance.get() != this) {
        Destroy(this);
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void VFXManager::OnDestroy() {
    // A duplicate destroyed by Awake comes through here too and must leave the first one
    // registered.
    if (instance.get() == this) instance = nullptr;
}

engine::GameObject* VFXManager::SpawnVFX(const std::string& name, const engine::Vector3& position) {
    return Spawn(itemVFXs, name, position);
}

engine::GameObject* VFXManager::SpawnPlayerVFX(const std::string& name, const engine::Vector3& position) {
    return Spawn(playerVFXs, name, position);
}

engine::GameObject* VFXManager::Spawn(const std::vector<VFX>& records, const std::string& name,
                                      const engine::Vector3& position) {
    for (const VFX& vfx : records) {
        if (vfx.Name != name) continue;
        engine::GameObject* copy =
            engine::Instantiate(vfx.vfxPrefab.shared(), position, engine::Quaternion::identity());
        // The destroy is already scheduled when the caller gets the copy, so a kept pointer must
        // not be relied on beyond destroyTime.
        if (copy) Destroy(copy, vfx.destroyTime);
        // The first match ends the search even if no copy was made; that case returns null without
        // the warning below.
        return copy;
    }
    engine::Debug::LogWarning("VFX: " + name + " not found!");
    return nullptr;
}

void VFXManager::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("itemVFXs", itemVFXs);
    r.Field("playerVFXs", playerVFXs);
}
