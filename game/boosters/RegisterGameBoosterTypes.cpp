/*
 * Makes BoosterManager available to content under its registered name.
 */
#include "game/boosters/RegisterGameBoosterTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/boosters/BoosterManager.h"

void RegisterGameBoosterTypes() {
    engine::TypeRegistry::Register<BoosterManager>("BoosterManager");
}
