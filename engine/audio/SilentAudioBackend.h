// The headless backend: nothing is heard, but the last frame's voices are kept so tests can see
// what a player would hear (which clips, at which gain).
#pragma once

#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace engine {

class SilentAudioBackend : public IAudioBackend {
public:
    void Submit(const std::vector<AudioVoice>& voices) override;
    const char* name() const override { return "silent"; }

    const std::vector<AudioVoice>& voices() const { return last; }
    int submitCount() const { return submits; }

private:
    std::vector<AudioVoice> last;
    int submits = 0;
};

}  // namespace engine
