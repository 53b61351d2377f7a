/*
 * Each Submit replaces the kept voices, so only the newest frame's remain.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::Submit(const std::vector<AudioVoice>& voices) {
    last.assign(voices.begin(), voices.end());
    ++submits;
}

}  // namespace engine
