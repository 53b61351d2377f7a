/*
 * Finds a world's last unlocked land by walking its list backwards, and reflects the world's own
 * fields after the list.
 */
#include "game/data/WorldDatas.h"

#include "engine/assets/Reflector.h"

IslandData* WorldDatas::GetLastUnlockedStage() const {
    for (auto it = Datas.rbegin(); it != Datas.rend(); ++it) {
        IslandData* land = it->get();
        if (land != nullptr && land->IsUnlocked()) return land;
    }
    // Null lets ListWorldData::GetLastUnlockedStage go on to the world before.
    return nullptr;
}

void WorldDatas::Reflect(engine::Reflector& r) {
    ListBaseData<IslandData>::Reflect(r);
    r.Field("HasSurface", HasSurface);
    r.Field("Skybox", Skybox);
    r.Field("FogColor", FogColor);
}
