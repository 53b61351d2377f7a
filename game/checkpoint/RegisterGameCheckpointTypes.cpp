/*
 * Makes the trigger component known to the type registry under its class name.
 */
#include "game/checkpoint/RegisterGameCheckpointTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/checkpoint/PlayerEnterTrigger.h"

void RegisterGameCheckpointTypes() {
    engine::TypeRegistry::Register<PlayerEnterTrigger>("PlayerEnterTrigger");
}
