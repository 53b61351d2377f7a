// The speaker backend of the window build: mixes the submitted voices into an SDL2 audio
// device on SDL's audio thread. Not part of the headless build.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/IAudioBackend.h"

namespace engine {

// Opens the default output device (stereo float at 48 kHz, or what the device offers). Null with
// the reason in `error` when SDL's audio cannot start (no device, no driver): the caller keeps
// the silent backend.
std::unique_ptr<IAudioBackend> CreateSdlAudioBackend(std::string& error);

}  // namespace engine
