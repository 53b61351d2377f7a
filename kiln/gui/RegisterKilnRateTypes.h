// Registration of the rate popup, its stars, the connectivity watcher and the panel switch with
// the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers RateGUI, RateStar, NoInternetGUI and ToggleAlphaGroup. Safe to call more than once.
void RegisterKilnRateTypes();

}  // namespace KilnExtension
