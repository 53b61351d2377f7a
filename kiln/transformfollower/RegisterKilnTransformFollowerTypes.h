// Registration of the screen-space follower kit with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "TransformFollowerManager", "TransformFollowerUI" and "BasicFP". Safe to call more
// than once.
void RegisterKilnTransformFollowerTypes();

}  // namespace KilnExtension
