// Registration of the game's record classes with the engine's type registry.
#pragma once

// Registers every concrete record and catalogue class by its class name. Safe to call more
// than once.
void RegisterGameDataTypes();
