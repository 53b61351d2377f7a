/*
 * Enters the two bot components in the engine's type registry, each under its class name.
 */
#include "game/bot/RegisterGameBotTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/bot/JumperBot.h"
#include "game/bot/JumperBotManager.h"

void RegisterGameBotTypes() {
    engine::TypeRegistry::Register<JumperBot>("JumperBot");
    engine::TypeRegistry::Register<JumperBotManager>("JumperBotManager");
}
