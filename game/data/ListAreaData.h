// A plain list of lands with a teleport price; authored data that no behaviour reads.
#pragma once

#include "game/data/IslandData.h"
#include "kiln/datas/ListBaseData.h"

class ListAreaData : public ListBaseData<IslandData> {
public:
    int teleportPrice = 0;

    void Reflect(engine::Reflector& r) override;
};
