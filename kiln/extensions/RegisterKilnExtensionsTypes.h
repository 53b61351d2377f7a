// Registration of the helpers' component classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "ObjectsSort". Safe to call more than once.
void RegisterKilnExtensionsTypes();

}  // namespace KilnExtension
