// Registration of the saved-value layer's data-asset classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "BaseData" and "LockedFeatureData". Safe to call more than once.
void RegisterKilnDatasTypes();

}  // namespace KilnExtension
