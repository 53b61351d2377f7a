#include "game/checkpoint/RegisterGameCheckpointTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/checkpoint/CheckPlayerInArea.h"
#include "game/checkpoint/Checkpoint.h"
#include "game/checkpoint/PlayerEnterTrigger.h"

void RegisterGameCheckpointTypes() {
    engine::TypeRegistry::Register<PlayerEnterTrigger>("PlayerEnterTrigger");
    engine::TypeRegistry::Register<Checkpoint>("Checkpoint");
    engine::TypeRegistry::Register<CheckPlayerInArea>("CheckPlayerInArea");
}
