/*
 * Maps class-name strings to component types; authored data must use the same strings for the
 * types to be found.
 */
#include "game/gameplay/RegisterGameGameplayTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/gameplay/World.h"

void RegisterGameGameplayTypes() {
    engine::TypeRegistry::Register<IslandManager>("IslandManager");
    engine::TypeRegistry::Register<Island>("Island");
    engine::TypeRegistry::Register<World>("World");
}
