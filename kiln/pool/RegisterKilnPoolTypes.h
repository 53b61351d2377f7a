// Registration of the pool's component classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "RecyclableObject" and "PoolObjects", and makes KilnEManager spawn the click
// tutorial through the pool. Safe to call more than once.
void RegisterKilnPoolTypes();

}  // namespace KilnExtension
