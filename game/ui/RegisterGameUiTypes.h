// Registration of the game's screens with the engine's type registry.
#pragma once

// Registers the game's screens (the skin shop and world map with their list items), their
// controls, the map markers and the booster controls (BoosterButton, BoosterCountDownB,
// CountDownGroup) by class name. Safe to call more than once.
void RegisterGameUiTypes();
