// Registration of the audio and effects services' classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers "AudioManager", "AudioItem", "ButtonClickSound", "AudiosManager", "VFXManager",
// "DestroyEffect" and "PlayerEffect". Safe to call more than once.
void RegisterKilnAudioTypes();

}  // namespace KilnExtension
