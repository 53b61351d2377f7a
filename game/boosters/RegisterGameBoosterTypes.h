// Registration of the booster manager with the engine's type registry.
#pragma once

// Registers BoosterManager by class name. Safe to call more than once.
void RegisterGameBoosterTypes();
