// The audio module's entry for the app: registers its component and asset classes by name, the
// ".wav" clip loader, and the loop hooks.
#pragma once

namespace engine {

// Registers AudioSource, AudioListener, AudioMixer and AudioClip, loads "<path>.wav" files as
// AudioClip, installs AudioSystem's hooks. Safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine
