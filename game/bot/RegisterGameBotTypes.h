// Registers the game's bot classes by name.
#pragma once

void RegisterGameBotTypes();
