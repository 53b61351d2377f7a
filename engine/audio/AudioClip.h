// Sound data: PCM samples as floats, loaded from WAV files of the resources folder
// (Resources::Load<AudioClip>("Audio/Jump") reads content/Audio/Jump.wav) or made at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Samples are interleaved by channel, in -1..1. The sample buffer is shared read-only with the
// voices that play it (a device backend mixes on its own thread), so SetData replaces the buffer
// instead of writing into it.
class AudioClip : public Object {
public:
    AudioClip() = default;

    // A silent clip of `lengthSamples` sample frames; fill it with SetData. Null (error line) for
    // lengthSamples < 1, channels outside 1..8 or frequency outside 1000..384000 [Hz].
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // A clip holding `data` (interleaved, data.size() / channels frames); same limits as above.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> data, int channels,
                                             int frequency);

    float length() const;                       // [s]
    int samples() const { return frameCount; }  // sample frames (per channel)
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }  // [Hz]

    // Copies samples from `offsetSamples` (a frame index) into `data` (as many as fit, interleaved);
    // false when the offset is outside the clip.
    bool GetData(std::vector<float>& data, int offsetSamples) const;
    // Writes interleaved samples from frame `offsetSamples` on, clipped to the clip's length;
    // false when the offset is outside the clip.
    bool SetData(const std::vector<float>& data, int offsetSamples);

    // The current sample buffer (interleaved), shared with the voices that play it.
    const std::shared_ptr<const std::vector<float>>& sampleData() const { return data; }

private:
    std::shared_ptr<const std::vector<float>> data = std::make_shared<const std::vector<float>>();
    int frameCount = 0;
    int channelCount = 1;
    int sampleRate = 44100;
};

}  // namespace engine
