/*
 * Makes clips after checking their format, and copies samples in and out of them. Lengths and
 * offsets count frames while the buffer counts floats, so a frame index is scaled by the channel
 * count before use. A published buffer is not written again: SetData changes a copy and swaps the
 * pointer.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

namespace {
bool ValidFormat(const std::string& name, long long frames, int channels, int frequency) {
    if (frames < 1 || channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000) {
        Debug::LogError("AudioClip.Create: '" + name + "' has an invalid format (" + std::to_string(frames) +
                        " samples, " + std::to_string(channels) + " channels, " + std::to_string(frequency) +
                        " Hz)");
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (!ValidFormat(name, lengthSamples, channels, frequency)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->data =
        std::make_shared<const std::vector<float>>(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
    clip->frameCount = lengthSamples;
    clip->channelCount = channels;
    clip->sampleRate = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    // A channel count of 0 or less gives 0 frames instead of a division by zero, and ValidFormat
    // then refuses it.
    const long long frames = channels > 0 ? static_cast<long long>(samples.size()) / channels : 0;
    if (!ValidFormat(name, frames, channels, frequency)) return nullptr;
    // Drops a trailing partial frame: 7 samples in 2 channels make 3 frames, so 6 samples stay.
    samples.resize(static_cast<std::size_t>(frames) * channels);
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->data = std::make_shared<const std::vector<float>>(std::move(samples));
    clip->frameCount = static_cast<int>(frames);
    clip->channelCount = channels;
    clip->sampleRate = frequency;
    return clip;
}

float AudioClip::length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frameCount) / sampleRate) : 0.0f;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples >= frameCount) return false;
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * channelCount;
    // n counts floats, not frames. `out` is not resized, so a larger one keeps its old contents
    // past n.
    const std::size_t n = std::min(out.size(), data->size() - start);
    std::copy_n(data->begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples >= frameCount) return false;
    // Whoever holds the old buffer keeps it unchanged and has to fetch sampleData() again to get
    // the edit.
    auto copy = std::make_shared<std::vector<float>>(*data);
    // Frame 10 of a stereo clip starts at float 20.
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * channelCount;
    const std::size_t n = std::min(in.size(), copy->size() - start);
    for (std::size_t i = 0; i < n; ++i) (*copy)[start + i] = std::clamp(in[i], -1.0f, 1.0f);
    data = std::move(copy);
    return true;
}

}  // namespace engine
