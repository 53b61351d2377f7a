// Registration of the toolkit frame's component classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "KilnEManager" and "DontDestroyTag". Safe to call more than once.
void RegisterKilnCommonTypes();

}  // namespace KilnExtension
