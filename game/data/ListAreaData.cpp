/*
 * Reflects the inherited list of lands first, then the teleport price.
 */
#include "game/data/ListAreaData.h"

#include "engine/assets/Reflector.h"

void ListAreaData::Reflect(engine::Reflector& r) {
    ListBaseData<IslandData>::Reflect(r);
    r.Field("teleportPrice", teleportPrice);
}
