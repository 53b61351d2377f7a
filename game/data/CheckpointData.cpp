/*
 * Reflects all five fields itself, because the record derives from ScriptableObject and not from
 * BaseData.
 */
#include "game/data/CheckpointData.h"

#include "engine/assets/Reflector.h"

void CheckpointData::Reflect(engine::Reflector& r) {
    engine::ScriptableObject::Reflect(r);
    r.Field("ID", ID);
    r.Field("Name", Name);
    r.Field("Description", Description);
    r.Field("Avatar", Avatar);
    r.Field("SortPriority", SortPriority);
}
