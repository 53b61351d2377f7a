// Reading and writing RIFF/WAVE files: PCM 8, 16, 24 and 32-bit integer and 32-bit float
// samples, one to eight channels. Used by the clip loader and the tone generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

struct WavData {
    std::vector<float> samples;  // interleaved, -1..1
    int channels = 0;
    int frequency = 0;      // [Hz]
    int bitsPerSample = 0;  // as stored in the file
    bool isFloat = false;
};

class WavFile {
public:
    // Parses a whole file image; the error says why not (e.g. "not a RIFF/WAVE file", "data chunk
    // truncated"). Never reads past `size`; chunks after "data" and unknown chunks are skipped.
    static Result<WavData> Parse(const std::uint8_t* bytes, std::size_t size);
    // Reads and parses a file; a missing or unreadable file is an error like any other.
    static Result<WavData> Read(const std::string& path);

    // Encodes interleaved samples (clamped to -1..1) as integer PCM of 8 or 16 bits.
    static std::vector<std::uint8_t> Encode(const std::vector<float>& samples, int channels, int frequency,
                                            int bitsPerSample);
    // Encode, then writes the file (via a temporary file renamed over the target).
    static Status Write(const std::string& path, const std::vector<float>& samples, int channels,
                        int frequency, int bitsPerSample);
};

}  // namespace engine
