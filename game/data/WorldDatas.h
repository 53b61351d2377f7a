// One world: its lands in the order the player climbs them, with the sky and fog it sets when it
// loads. Its surface template is "Surfaces/Surface " + Name.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "game/data/IslandData.h"
#include "kiln/datas/ListBaseData.h"

class WorldDatas : public ListBaseData<IslandData> {
public:
    bool HasSurface = false;  // a surface scene object is loaded with the world
    std::string Skybox;       // resource path of the sky material (loaded by the render module)
    engine::Color FogColor;

    // The last land of this world that is unlocked, searching from the end; none when no land
    // is unlocked.
    IslandData* GetLastUnlockedStage() const;

    void Reflect(engine::Reflector& r) override;
};
