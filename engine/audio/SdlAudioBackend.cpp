/*
 * Mixes the submitted voices to a stereo float device through SDL. The game thread calls Submit,
 * which matches incoming voices by id to the ones kept here and updates them; SDL's audio thread
 * calls Mix, which resamples each voice, applies its gain and adds it to the output. Both hold the
 * same mutex, as they share the voice list. Between submissions Mix moves each cursor itself, so
 * sound goes on even when a frame takes long.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The audio libraries under SDL (ALSA above all) print their own diagnostics straight to stderr
// while probing for a device; the caller reports the outcome in one line instead. Only used at
// start-up, before other threads write to stderr.
class QuietStderr {
public:
    // Flushed first so that text already buffered still reaches the real stderr. If either
    // descriptor can't be obtained, stderr is left as it is.
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed while stderr still points to /dev/null; otherwise buffered diagnostics would
        // appear after the restore.
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// The device runs on its own clock between submissions; the main thread's position only wins when
// a voice starts or jumps (its generation changes), so playback never stutters on frame jitter.
struct DeviceVoice {
    std::uint64_t id = 0;
    std::shared_ptr<const std::vector<float>> data;
    int channels = 1;
    int frequency = 44100;
    double cursor = 0;  // [source frames]
    std::uint32_t generation = 0;
    float gain = 0;
    float currentGain = 0;  // ramps toward gain over one buffer to avoid clicks
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    bool finished = false;
    bool seen = false;
};

class SdlAudioBackend final : public IAudioBackend {
public:
    ~SdlAudioBackend() override {
        // Closing the device ends the callbacks, which use this object's mutex and voices, before
        // those members are destroyed.
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioBackend::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Only the frequency may differ from the request. SDL converts the rest, so Mix can rely
        // on two float channels and needs just the actual rate.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device) {
            error = std::string("SDL audio: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate = have.freq > 0 ? have.freq : 48000;
        // SDL opens devices paused; the callback starts running here.
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Submit(const std::vector<AudioVoice>& in) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Voices not marked again by the loop below are missing from the list and are erased at
        // the end.
        for (DeviceVoice& v : voices) v.seen = false;
        for (const AudioVoice& a : in) {
            if (!a.data || a.channels < 1) continue;
            auto it = std::find_if(voices.begin(), voices.end(),
                                   [&](const DeviceVoice& v) { return v.id == a.id; });
            if (it == voices.end()) {
                DeviceVoice v;
                v.id = a.id;
                v.generation = a.generation;
                // Seconds become source frames: 0.5 s at 22050 Hz is frame 11025. The current gain
                // is still 0, so a new voice fades in over its first buffer.
                v.cursor = a.position * a.frequency;
                voices.push_back(std::move(v));
                // push_back may move the elements, so the iterator is taken afresh.
                it = voices.end() - 1;
            } else if (it->generation != a.generation) {
                it->generation = a.generation;
                it->cursor = a.position * a.frequency;
                // Only a jump revives a finished voice. Without one it stays silent, even if the
                // main thread still lists it because its clock runs slightly behind.
                it->finished = false;
            }
            it->data = a.data;
            it->channels = a.channels;
            it->frequency = a.frequency;
            it->gain = a.gain;
            it->pitch = a.pitch;
            it->loop = a.loop;
            it->paused = a.paused;
            it->seen = true;
        }
        std::erase_if(voices, [](const DeviceVoice& v) { return !v.seen; });
    }

    const char* name() const override { return "sdl"; }

private:
    static void Callback(void* user, Uint8* stream, int bytes) {
        // A frame is two floats, 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
        static_cast<SdlAudioBackend*>(user)->Mix(reinterpret_cast<float*>(stream),
                                                 bytes / static_cast<int>(2 * sizeof(float)));
    }

    void Mix(float* out, int frames) {
        std::fill(out, out + 2 * frames, 0.0f);
        std::lock_guard<std::mutex> lock(mutex);
        for (DeviceVoice& v : voices) {
            if (v.paused || v.finished || !v.data) continue;
            const std::vector<float>& s = *v.data;
            const int ch = v.channels;
            const long long length = static_cast<long long>(s.size()) / ch;
            if (length < 1) continue;
            // Source frames per output frame: a 22050 Hz clip at pitch 1 on a 48000 Hz device
            // moves about 0.459 each time, hence the interpolation below.
            const double step = static_cast<double>(v.frequency) * v.pitch / rate;
            const float gainStep = (v.gain - v.currentGain) / static_cast<float>(frames);
            for (int i = 0; i < frames; ++i) {
                if (v.cursor >= static_cast<double>(length)) {
                    if (!v.loop) {
                        v.finished = true;
                        break;
                    }
                    // fmod keeps the fraction past the end, so the loop stays in time, and it
                    // copes with a step longer than the whole clip.
                    v.cursor = std::fmod(v.cursor, static_cast<double>(length));
                }
                const long long a = static_cast<long long>(v.cursor);
                // The last frame blends into the first when looping, which avoids a click at the
                // seam; otherwise it blends with itself and never reads past the end.
                const long long b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
                const float t = static_cast<float>(v.cursor - static_cast<double>(a));
                const float gain = v.currentGain + gainStep * static_cast<float>(i);
                const float l0 = s[a * ch], l1 = s[b * ch];
                const float left = l0 + (l1 - l0) * t;
                float right = left;
                // A mono clip goes to both sides equally; beyond two channels, only the first two
                // are heard.
                if (ch > 1) {
                    const float r0 = s[a * ch + 1], r1 = s[b * ch + 1];
                    right = r0 + (r1 - r0) * t;
                }
                out[2 * i] += left * gain;
                out[2 * i + 1] += right * gain;
                v.cursor += step;
            }
            // Set to the exact target, so rounding in the ramp doesn't carry over into the next
            // buffer.
            v.currentGain = v.gain;
        }
        // Clipped only after all voices are added, so loud voices of opposite sign can still
        // cancel out.
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    SDL_AudioDeviceID device = 0;
    int rate = 48000;
    std::mutex mutex;
    std::vector<DeviceVoice> voices;
};

}  // namespace

// Returns null when the device can't be opened, with the reason in `error`; the caller then needs
// another backend.
std::unique_ptr<IAudioBackend> CreateSdlAudioBackend(std::string& error) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace engine
