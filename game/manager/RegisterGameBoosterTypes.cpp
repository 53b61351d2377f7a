/*
 * Makes BoosterManager known to the engine's type registry under its class name.
 */
#include "game/manager/RegisterGameBoosterTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/manager/BoosterManager.h"

void RegisterGameBoosterTypes() {
    engine::TypeRegistry::Register<BoosterManager>("BoosterManager");
}
