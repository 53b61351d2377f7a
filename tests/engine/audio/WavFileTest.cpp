// WAV parsing of every sample format the loader accepts, damaged files, the ".wav" loader and
// the built-in clips in content/Audio.
#include <unistd.h>
#include <cstdint>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioSynth.h"
#include "engine/audio/WavFile.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace audiotest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, least significant first, as WAV fields are stored: Put(b, 0xFFFE,
// 2) adds FE FF. n stays at 4 or below, since shifting a 32-bit value by 32 is undefined.
void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so t must hold at least four; "fmt " needs its
// trailing blank.
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A file image with a fmt chunk (optionally extensible), an optional chunk before the data, and
// the data bytes as given; `dataSize` overrides the declared size (for truncation).
Bytes Wav(std::uint16_t format, int channels, int rate, int bits, const Bytes& data, bool extensible = false,
          bool extraChunk = false, std::int64_t dataSize = -1) {
    Bytes b;
    Tag(b, "RIFF");
    Put(b, 0, 4);  // the RIFF size is not trusted by the reader
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    // The plain fmt body is 2+2+4+4+2+2 = 16 bytes. The extensible one adds 2+2+4+2+14 = 24,
    // giving 40. Change these sizes together with the fields below, or the chunks that follow are
    // read from the wrong place.
    Put(b, extensible ? 40 : 16, 4);
    // An extensible file carries 0xFFFE here, and the real format code moves into the extension
    // written further down.
    Put(b, extensible ? 0xFFFE : format, 2);
    Put(b, channels, 2);
    Put(b, rate, 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4. The
    // divisions are integer ones, so the 4-bit mono case writes 0 bytes per frame.
    Put(b, rate * channels * bits / 8, 4);
    Put(b, channels * bits / 8, 2);
    Put(b, bits, 2);
    if (extensible) {
        // The extension's own length counts what follows it: 2+4+2+14 = 22.
        Put(b, 22, 2);
        Put(b, bits, 2);
        Put(b, 0, 4);
        // The 16-byte sub-format starts with the format code. The other 14 bytes are zero, so the
        // extensible cases parse only if the reader goes by the code in front.
        Put(b, format, 2);
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    if (extraChunk) {  // odd size: the reader must skip the pad byte
        Tag(b, "LIST");
        // The declared size is 3 although four bytes follow, because the pad byte is not counted.
        // A reader that moved on by 3 would look for the next tag one byte early.
        Put(b, 3, 4);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    Tag(b, "data");
    // A negative dataSize means "use the real size"; the 64-bit type leaves room for that mark
    // beside every 32-bit size.
    Put(b, static_cast<std::uint32_t>(dataSize >= 0 ? dataSize : static_cast<std::int64_t>(data.size())), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Le16(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) Put(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    return b;
}

// One file image and what parsing it must give; the samples are interleaved by channel and scaled
// to -1..1.
struct FormatCase {
    const char* name;
    Bytes file;
    int channels;
    int bits;
    std::vector<float> samples;
};

TEST(WavFileTest, DecodesEverySupportedSampleFormat) {
    float half = 0.5f, minusOne = -1.0f;
    Bytes floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    // Integer samples are divided by half their range. 8-bit ones are unsigned around 128, so 255
    // gives 127/128. The 24-bit bytes 00 00 40 are 0x400000, and 4194304 / 8388608 = 0.5; 00 00 C0
    // has its sign bit set and gives -0.5.
    const FormatCase cases[] = {
        {"8-bit mono", Wav(1, 1, 22050, 8, {0, 128, 255}), 1, 8, {-1.0f, 0.0f, 127.0f / 128}},
        {"16-bit mono", Wav(1, 1, 22050, 16, Le16({-32768, 0, 16384})), 1, 16, {-1.0f, 0.0f, 0.5f}},
        {"16-bit stereo",
         Wav(1, 2, 44100, 16, Le16({16384, -16384, 0, 32767})),
         2,
         16,
         {0.5f, -0.5f, 0.0f, 32767.0f / 32768}},
        {"24-bit mono", Wav(1, 1, 48000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 1, 24, {0.5f, -0.5f}},
        {"32-bit float stereo", Wav(3, 2, 48000, 32, floats), 2, 32, {0.5f, -1.0f}},
        {"extensible 16-bit", Wav(1, 1, 22050, 16, Le16({16384}), true), 1, 16, {0.5f}},
        {"chunk before data", Wav(1, 1, 22050, 16, Le16({-16384, 16384}), false, true), 1, 16, {-0.5f, 0.5f}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<WavData> read = WavFile::Parse(c.file.data(), c.file.size());
        ASSERT_TRUE(read) << read.error();
        const WavData& wav = *read;
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.bitsPerSample, c.bits);
        // The sizes must match before the loop, which indexes both lists by the expected count.
        ASSERT_EQ(wav.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(wav.samples[i], c.samples[i], 1e-6f) << i;
    }
}

TEST(WavFileTest, RefusesDamagedFilesWithAReason) {
    const Bytes good = Wav(1, 1, 22050, 16, Le16({1, 2, 3, 4}));
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // 30 bytes hold the 12-byte RIFF header, the 8-byte chunk header and only 10 of the 16 fmt
    // bytes.
    Bytes headerOnly(good.begin(), good.begin() + 30);
    // The data chunk still declares 8 bytes, but 5 are left.
    Bytes cutData(good.begin(), good.end() - 3);
    // Each case must give its exact reason. The text is 13 bytes, longer than the RIFF header, so
    // it fails on content and not on length. 0x7FFFFFF0 added to the data offset of 44 would
    // overflow a signed 32-bit sum. The ADPCM case also has an odd bit depth, so its reason fixes
    // that the format is checked first.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
         "not a RIFF/WAVE file"},
        {"fmt cut short", headerOnly, "fmt chunk truncated"},
        {"data cut short", cutData, "data chunk truncated"},
        {"data size beyond the file", Wav(1, 1, 22050, 16, Le16({1}), false, false, 0x7FFFFFF0),
         "data chunk truncated"},
        {"ADPCM", Wav(2, 1, 22050, 4, Bytes(8, 0)), "unsupported sample format"},
        {"12-bit PCM", Wav(1, 1, 22050, 12, Bytes(8, 0)), "unsupported bits per sample"},
        {"no channels", Wav(1, 0, 22050, 16, Bytes(8, 0)), "unsupported channel count"},
        {"no samples", Wav(1, 1, 22050, 16, {}), "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<WavData> read = WavFile::Parse(c.file.data(), c.file.size());
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error(), c.reason);
    }
}

TEST(WavFileTest, EveryTruncationOfAFileFailsCleanly) {
    // The extension and the odd-sized chunk make this the longest layout, 92 bytes, so the cuts
    // fall inside every kind of field. The data chunk comes last, so each cut loses something that
    // was declared.
    const Bytes full = Wav(1, 2, 22050, 16, Le16({1, 2, 3, 4, 5, 6}), true, true);
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const Result<WavData> read = WavFile::Parse(cut.data(), cut.size());
        EXPECT_FALSE(read) << n;
        EXPECT_FALSE(read.error().empty()) << n;
    }
    // Shows that the failures above come from the cutting and not from the file itself.
    const Result<WavData> whole = WavFile::Parse(full.data(), full.size());
    EXPECT_TRUE(whole) << whole.error();
}

TEST(WavFileTest, EncodeThenParseKeepsTheSamples) {
    const std::vector<float> samples = {0.0f, 0.25f, -0.25f, 1.0f, -1.0f, 0.5f};
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const Bytes file = WavFile::Encode(samples, 2, 22050, bits);
        const Result<WavData> read = WavFile::Parse(file.data(), file.size());
        ASSERT_TRUE(read) << read.error();
        const WavData& wav = *read;
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.frequency, 22050);
        ASSERT_EQ(wav.samples.size(), samples.size());
        // The tolerances follow the step size: 1/128 is about 0.0078 at 8 bits and 1/32768 about
        // 0.00003 at 16. 1.0 has no exact integer code, as the highest 8-bit value decodes to
        // 127/128.
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(wav.samples[i], samples[i], bits == 8 ? 0.01f : 1e-4f);
    }
}

// Gives each test a content root of its own in the temp directory; the process id in its name
// keeps parallel runs apart.
class WavLoaderTest : public AudioTest {
public:
    WavLoaderTest() {
        dir = fs::temp_directory_path() / ("skyhop-wav-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Audio");
    }
    ~WavLoaderTest() override {
        // The root is shared by the whole process, so it goes back to the real content before the
        // directory disappears.
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const Bytes& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk when Write returns.
        std::ofstream(dir / "Audio" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

TEST_F(WavLoaderTest, LoadsAClipAndGivesOneErrorLineForGarbage) {
    Write("Beep.wav", Wav(1, 2, 22050, 16, Le16({100, -100, 200, -200, 300, -300})));
    Write("Broken.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    Resources::SetRoot(dir.string());

    std::shared_ptr<AudioClip> beep = Resources::Load<AudioClip>("Audio/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name(), "Beep");
    EXPECT_EQ(beep->channels(), 2);
    EXPECT_EQ(beep->frequency(), 22050);
    // Six values in two channels make three frames; samples() counts frames, not single values.
    EXPECT_EQ(beep->samples(), 3);
    EXPECT_FLOAT_EQ(beep->length(), 3.0f / 22050);
    EXPECT_EQ(log.Lines().size(), 0u);

    // A damaged file gives null and one error line, which holds both the path with its extension
    // and the parser's reason.
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/Broken"), nullptr);
    ASSERT_EQ(log.Texts(LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogType::Error)[0].find("Audio/Broken.wav"), std::string::npos);
    EXPECT_NE(log.Texts(LogType::Error)[0].find("not a RIFF/WAVE file"), std::string::npos);
}

// The clips in content/Audio are what the generator makes (regenerate with make_audio_clips), and
// small enough to ship in the tree.
TEST_F(AudioTest, BuiltinClipsInContentAreUpToDateAndSmall) {
    for (const std::string& name : AudioSynth::BuiltinClipNames()) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(SKYHOP_SOURCE_DIR) / "content/Audio" / (name + ".wav");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_LT(stored.size(), 100u * 1024);
        // The rate and bit depths must match those of make_audio_clips, and the synth must give
        // the same samples on every run, because the files are compared byte for byte.
        const Bytes made = WavFile::Encode(AudioSynth::BuiltinClip(name, 22050), 1, 22050,
                                           AudioSynth::IsMusic(name) ? 8 : 16);
        EXPECT_TRUE(stored == made) << "stale: run make_audio_clips";

        std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>("Audio/" + name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), AudioSynth::IsMusic(name) ? 3.0f : 0.02f);
    }
}

}  // namespace
}  // namespace audiotest
