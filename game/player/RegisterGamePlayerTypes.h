// The player module's entry for the app: registers its components by class name and installs
// the booster effects on the player (BoosterEffects).
#pragma once

// Safe to call more than once.
void RegisterGamePlayerTypes();
