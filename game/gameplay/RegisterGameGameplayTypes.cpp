#include "game/gameplay/RegisterGameGameplayTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/gameplay/CustomSkyBoxBlender.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/gameplay/MapEdit.h"
#include "game/gameplay/World.h"
#include "game/gameplay/WorldGate.h"

void RegisterGameGameplayTypes() {
    engine::TypeRegistry::Register<IslandManager>("IslandManager");
    engine::TypeRegistry::Register<Island>("Island");
    engine::TypeRegistry::Register<World>("World");
    engine::TypeRegistry::Register<WorldGate>("WorldGate");
    engine::TypeRegistry::Register<CustomSkyBoxBlender>("CustomSkyBoxBlender");
    engine::TypeRegistry::Register<MapEdit>("MapEdit");
}
