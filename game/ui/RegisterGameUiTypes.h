// Registration of the game's screens with the engine's type registry.
#pragma once

// Registers LoadWorldGUI and BackToLandGUI by class name. Safe to call more than once.
void RegisterGameUiTypes();
