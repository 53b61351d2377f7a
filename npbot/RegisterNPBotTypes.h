// Registers the bot module's classes by name.
#pragma once

namespace NPBot {

void RegisterNPBotTypes();

}  // namespace NPBot
