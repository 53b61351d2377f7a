/*
 * Reflects the base record first, then the vehicle's own four fields.
 */
#include "game/data/VehicleData.h"

#include "engine/assets/Reflector.h"

void VehicleData::Reflect(engine::Reflector& r) {
    BaseData::Reflect(r);
    r.Field("Type", Type);
    r.Field("Slot", Slot);
    r.Field("Model", Model);
    r.Field("Fly", Fly);
}
