/*
 * Reflects the shop item's fields first, then the model template.
 */
#include "game/data/SkinData.h"

#include "engine/assets/Reflector.h"

void SkinData::Reflect(engine::Reflector& r) {
    ShopData::Reflect(r);
    r.Field("ModelPrefab", ModelPrefab);
}
