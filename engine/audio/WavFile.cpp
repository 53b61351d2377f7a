/*
 * Converts between WAV file images and interleaved float samples. Reading goes from Read through
 * Parse to ParseImage, which walks the chunks from byte 12, remembers what "fmt " says, and
 * decodes and returns at the first "data" chunk. Writing goes from Write to Encode, which builds
 * the complete image in memory before a file is touched. Both directions go through small byte
 * helpers that fix the order as low byte first, whatever the host's own order is.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Assembles the value byte by byte, so `p` needs no alignment. The caller must have checked that
// four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters and no terminator, so a shorter tag such as "fmt" needs its
// trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Always returns false, so a check can set the reason and leave the parser in one statement.
bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// The parser behind WavFile::Parse: false with the reason in `error`.
bool ParseImage(const std::uint8_t* bytes, std::size_t size, WavData& out, std::string& error) {
    // Clearing first means a failed parse leaves an empty WavData, because the fields are filled
    // only after the last check has passed.
    out = WavData{};
    // The 12-byte minimum covers both tags and the RIFF size between them. That size is not read:
    // the limits below come from `size` alone.
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    while (true) {
        // `at` never exceeds `size`, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
        // left cannot hold another chunk header, which ends the search.
        if (size - at < 8) return Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
        const std::uint8_t* chunk = bytes + at;
        const std::uint32_t chunkSize = U32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both sizes matter: chunkSize is what the file claims, `available` is what the buffer
            // really holds after the chunk header.
            if (chunkSize < 16 || available < 16) return Fail(error, "fmt chunk truncated");
            format = U16(bytes + body);
            channels = U16(bytes + body + 2);
            rate = U32(bytes + body + 4);
            blockAlign = U16(bytes + body + 12);
            bits = U16(bytes + body + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 40 || available < 40) return Fail(error, "fmt chunk truncated");
                format = U16(bytes + body + 24);  // the sub-format GUID starts with the format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample layout is known only from "fmt ", so a data chunk that comes first cannot
            // be decoded. Format values are judged here and not when read.
            if (!haveFormat) return Fail(error, "data chunk before fmt chunk");
            if (format != kFormatPcm && format != kFormatFloat)
                return Fail(error, "unsupported sample format");
            if (channels < 1 || channels > 8) return Fail(error, "unsupported channel count");
            if (rate < 1000 || rate > 384000) return Fail(error, "unsupported sample rate");
            const bool isFloat = format == kFormatFloat;
            if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return Fail(error, "unsupported bits per sample");
            const std::size_t frameBytes = static_cast<std::size_t>(bits / 8) * channels;
            // One frame holds one sample per channel: 16-bit stereo gives 2 * 2 = 4 bytes. The
            // decoder steps by `bits`, so a file with padded frames is refused.
            if (blockAlign != frameBytes) return Fail(error, "inconsistent block size");
            if (chunkSize > available) return Fail(error, "data chunk truncated");
            // The division drops an incomplete last frame: 10 data bytes at 4 bytes per frame give
            // 2 frames.
            const std::size_t frames = chunkSize / frameBytes;
            if (frames == 0) return Fail(error, "no samples");
            const std::uint8_t* p = bytes + body;
            out.samples.resize(frames * channels);
            for (std::size_t i = 0; i < out.samples.size(); ++i) {
                float v = 0;
                switch (bits) {
                    case 8:
                        // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128
                        // becomes 0 and 255 becomes about 0.992.
                        v = (static_cast<float>(p[i]) - 128.0f) / 128.0f;
                        break;
                    case 16:
                        // The cast to int16_t restores the sign: the bytes 00 80 read as 0x8000,
                        // become -32768 and give -1.
                        v = static_cast<float>(static_cast<std::int16_t>(U16(p + 2 * i))) / 32768.0f;
                        break;
                    case 24: {
                        const std::uint8_t* s = p + 3 * i;
                        // The three bytes go into the top of the word so that the sample's sign
                        // bit becomes bit 31, and the shift right by 8 then extends the sign. FF
                        // FF FF becomes 0xFFFFFF00, which is -256, and then -1.
                        std::int32_t x = static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 8 |
                                                                   static_cast<std::uint32_t>(s[1]) << 16 |
                                                                   static_cast<std::uint32_t>(s[2]) << 24);
                        v = static_cast<float>(x >> 8) / 8388608.0f;
                        break;
                    }
                    default:
                        if (isFloat) {
                            std::uint32_t raw = U32(p + 4 * i);
                            // memcpy reinterprets the bits as a float without breaking the
                            // aliasing rules.
                            std::memcpy(&v, &raw, 4);
                            // std::clamp would let NaN through, so it is replaced by silence here;
                            // infinities become 0 as well, not full scale.
                            if (!std::isfinite(v)) v = 0;
                        } else {
                            v = static_cast<float>(
                                static_cast<double>(static_cast<std::int32_t>(U32(p + 4 * i))) /
                                2147483648.0);
                        }
                }
                // Matters for float files, which may store values beyond full scale; the integer
                // cases are already within -1..1.
                out.samples[i] = std::clamp(v, -1.0f, 1.0f);
            }
            out.channels = channels;
            out.frequency = static_cast<int>(rate);
            out.bitsPerSample = bits;
            out.isFloat = isFloat;
            return true;
        }
        // Chunks are padded to an even size.
        const std::size_t advance = 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);
        // Refusing a step past the end keeps `at` within `size`, which the subtraction at the top
        // of the loop relies on.
        if (advance > size - at) return Fail(error, haveFormat ? "no data chunk" : "fmt chunk truncated");
        at += advance;
    }
}

}  // namespace

Result<WavData> WavFile::Parse(const std::uint8_t* bytes, std::size_t size) {
    WavData out;
    std::string error;
    if (!ParseImage(bytes, size, out, error)) return Error{error};
    return out;
}

// Loads the whole file into memory first. An empty file reaches Parse with size 0 and gets the
// same error as any file that is not a WAV.
Result<WavData> WavFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot open the file"};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> WavFile::Encode(const std::vector<float>& samples, int channels, int frequency,
                                          int bitsPerSample) {
    // Any depth other than 8 is written as 16 bits.
    const int bits = bitsPerSample == 8 ? 8 : 16;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own field, pad byte included. Three 8-bit samples
    // give 36 + 3 + 1 = 40, in a file of 48 bytes, while the data chunk's own size stays 3.
    Put32(out, 36 + dataBytes + (dataBytes & 1u));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    // ParseImage checks the second value against the channels and depth.
    Put32(out, static_cast<std::uint32_t>(frequency * channels * (bits / 8)));
    Put16(out, static_cast<std::uint16_t>(channels * (bits / 8)));
    Put16(out, static_cast<std::uint16_t>(bits));
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // NaN and infinities become silence before the clamp, since lround has no defined result
        // for them.
        const float v = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        if (bits == 8) {
            // The scale of 127 keeps the result in a byte: -1 becomes 1, 0 becomes 128 and 1
            // becomes 255.
            out.push_back(static_cast<std::uint8_t>(std::lround(v * 127.0f) + 128));
        } else {
            // Scaling by 32767 keeps +1 inside int16_t; -1 becomes -32767, so -32768 is never
            // written.
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
        }
    }
    if (dataBytes & 1u) out.push_back(0);
    return out;
}

// The target is touched only by the final rename, so a failed write leaves an existing file as it
// was. The inner block closes the stream before the rename.
Status WavFile::Write(const std::string& path, const std::vector<float>& samples, int channels, int frequency,
                      int bitsPerSample) {
    const std::vector<std::uint8_t> bytes = Encode(samples, channels, frequency, bitsPerSample);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Status::Fail("cannot write " + temp);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a failure such as a full disk shows in the stream
        // state tested next.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return Status::Fail("cannot write " + temp);
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Status::Fail("cannot rename " + temp + " to " + path);
    }
    return Ok();
}

}  // namespace engine
