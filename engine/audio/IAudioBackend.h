// Where sound goes: the audio system hands the backend the list of voices that sound now, once
// per frame. The silent backend only keeps that list; the device backend mixes it to a speaker.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// One sounding clip (a source's clip or one of its one-shots) as of this frame.
struct AudioVoice {
    std::uint64_t id = 0;                            // stable while the voice sounds
    std::shared_ptr<const std::vector<float>> data;  // the clip's interleaved samples
    int channels = 1;
    int frequency = 44100;         // [Hz]
    double position = 0;           // where the main thread's clock says playback is [s]
    std::uint32_t generation = 0;  // changes when position jumps (start, restart, seek)
    float gain = 1;                // everything applied: volume, mute, mixer, listener, distance
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Called once per frame after the game has had its say (voices absent from the list have
    // stopped). The list is only valid for the call.
    virtual void Submit(const std::vector<AudioVoice>& voices) = 0;
    virtual const char* name() const = 0;
};

}  // namespace engine
