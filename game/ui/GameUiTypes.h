// Registration of the game's screens with the engine's type registry.
#pragma once

// Registers the game's screens, their controls and the booster controls (BoosterButton,
// BoosterCountDownB, CountDownGroup) by class name. Safe to call more than once.
void RegisterGameUiTypes();
