// Registration of the toolkit's pressable button and spring with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "SingleAnimation", "SpringAnimation" and "ButtonScale". Safe to call more than once.
void RegisterKilnAnimationTypes();

}  // namespace KilnExtension
