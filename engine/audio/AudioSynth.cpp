/*
 * Builds mono float samples in memory for the built-in sounds. BuiltinClip picks a recipe by name
 * and fills one buffer, either with tones appended one after another or with music made of a
 * melody and a bass line. AppendTone produces the raw samples, Sequence places tones on a beat
 * grid, and MixInto lays one buffer over another. WriteBuiltinClips runs each built-in name
 * through that path and stores the result as a WAV file. Nothing is shared between calls, so the
 * output depends only on the arguments.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "engine/audio/WavFile.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Takes the phase in cycles, 0 up to 1, and returns -1..1. The two triangle halves meet at the
// peak: at phase 0.5 both 4 * 0.5 - 1 and 3 - 4 * 0.5 give 1. Noise has no periodic shape, so
// AppendTone generates it itself and never asks for it here.
float Shape(Waveform wave, float phase) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(2 * kPi * phase);
        case Waveform::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Triangle:
            return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        case Waveform::Saw:
            return 2 * phase - 1;
        case Waveform::Noise:
            return 0;
    }
    return 0;
}

}  // namespace

void AudioSynth::AppendTone(std::vector<float>& out, const ToneDesc& tone, int frequency) {
    // Written as a negated comparison so that a NaN duration is rejected as well.
    if (!(tone.duration > 0) || frequency <= 0) return;
    const int n = static_cast<int>(std::lround(tone.duration * frequency));
    const float attack = std::max(tone.attack, 0.0f) * frequency;
    const float release = std::max(tone.release, 0.0f) * frequency;
    std::uint32_t seed = 0x9E3779B9u;
    float phase = 0, low = 0;
    out.reserve(out.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last sample land exactly on endHz; a single-sample tone
        // would divide by zero and stays at startHz.
        const float t = n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f;
        const float hz = tone.startHz + (tone.endHz - tone.startHz) * t;
        float v;
        if (tone.wave == Waveform::Noise) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits become a value from -1 up to just below 1: 0 gives -1 and 16777215
            // gives about 0.9999999.
            const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            // The coefficient follows the swept cut-off: 900 Hz at 22050 Hz gives about 0.26.
            // Capped at 1, where the output equals the white noise; a larger value would overshoot
            // it.
            const float a = std::clamp(2 * kPi * hz / frequency, 0.0f, 1.0f);  // one-pole low-pass
            low += a * (white - low);
            v = low;
        } else {
            v = Shape(tone.wave, phase);
            // The phase is accumulated step by step, because computing it from i and the current
            // hz would make it jump while the pitch sweeps. Only the fraction is kept, as Shape
            // expects less than one cycle.
            phase += hz / frequency;
            phase -= std::floor(phase);
        }
        float env = 1;
        if (attack > 0 && i < attack) env = i / attack;
        // Counts down to 0 at the last sample, so a tone with a release ends in silence without a
        // click. Where attack and release overlap in a short tone, the lower of the two ramps
        // wins.
        const float fromEnd = static_cast<float>(n - 1 - i);
        if (release > 0 && fromEnd < release) env = std::min(env, fromEnd / release);
        out.push_back(std::clamp(v * env * tone.volume, -1.0f, 1.0f));
    }
}

void AudioSynth::AppendSilence(std::vector<float>& out, float seconds, int frequency) {
    if (seconds > 0) out.insert(out.end(), static_cast<std::size_t>(std::lround(seconds * frequency)), 0.0f);
}

void AudioSynth::MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset) {
    // Only ever grows dst, and the new part is zero so that adding to it is a plain copy. Sums
    // beyond -1..1 are clipped on each call, not scaled down.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[offset + i] = std::clamp(dst[offset + i] + src[i], -1.0f, 1.0f);
}

std::vector<float> AudioSynth::Sequence(const std::vector<Note>& notes, float bpm, Waveform wave,
                                        float volume, int frequency) {
    std::vector<float> out;
    // A bpm of zero or less falls back to 0.5 s per beat, which is 120 bpm.
    const float beat = bpm > 0 ? 60.0f / bpm : 0.5f;
    // Notes start on exact sample positions so that a loop of whole beats closes seamlessly.
    double at = 0;
    for (const Note& note : notes) {
        const double seconds = note.beats * beat;
        // Both ends are rounded from the running time, so a note ends on the sample where the next
        // begins and errors don't add up. At 132 bpm and 22050 Hz, two-beat notes end at 20045,
        // 40091, 60136 and 80182; summing four rounded lengths would give 80180 and drift from the
        // melody.
        const std::size_t start = static_cast<std::size_t>(std::lround(at * frequency));
        const std::size_t end = static_cast<std::size_t>(std::lround((at + seconds) * frequency));
        // Done for rests too, so a closing rest still counts toward the length of the loop.
        if (out.size() < end) out.resize(end, 0.0f);
        if (note.hz > 0) {
            std::vector<float> tone;
            ToneDesc d;
            d.wave = wave;
            d.startHz = d.endHz = note.hz;
            // Taken from the rounded sample range, not from the beats, so that AppendTone rounds
            // back to the same count.
            d.duration = static_cast<float>(end - start) / frequency;
            d.volume = volume;
            d.attack = 0.01f;
            // At most half the note, so a fast note still has a part at full level: 0.1 s gets a
            // 0.05 s release.
            d.release = std::min(0.08f, d.duration * 0.5f);
            AppendTone(tone, d, frequency);
            MixInto(out, tone, start);
        }
        at += seconds;
    }
    return out;
}

float AudioSynth::NoteHz(const std::string& name) {
    // Octave numbers change at C, not at A, so A and B sit at the top of their octave.
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = semis[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one octave digit must end the name, so "C10" and "Bb" give 0. The length is tested
    // first, which keeps name[i] within the string.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    const int octave = name[i] - '0';
    // Semitones from A4, each a factor of 2^(1/12). C5 gives 12 + 0 - 9 = 3, about 523.25 Hz. A
    // flat C needs no special case: Cb4 gives -10, the same as B3.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::pow(2.0f, fromA4 / 12.0f);
}

std::vector<std::string> AudioSynth::BuiltinClipNames() {
    return {"Click",  "Jump",  "Land",      "Coin",        "Checkpoint",
            "Whoosh", "Death", "HomeMusic", "WorldMusic1", "WorldMusic2"};
}

bool AudioSynth::IsMusic(const std::string& name) {
    return name.find("Music") != std::string::npos;
}

namespace {

std::vector<Note> Notes(std::initializer_list<std::pair<const char*, float>> list) {
    std::vector<Note> out;
    // A name starting with '-' is a rest. A malformed name silently becomes one too, since NoteHz
    // returns 0 for it.
    for (const auto& [n, beats] : list)
        out.push_back(Note{n[0] == '-' ? 0.0f : AudioSynth::NoteHz(n), beats});
    return out;
}

// The peaks add up to 0.18 + 0.3 = 0.48, so the mix is not clipped. Melody and bass should cover
// the same number of beats (8 in each built-in loop); otherwise the longer one sets the length and
// the other falls silent before the loop ends.
std::vector<float> Music(const std::vector<Note>& melody, const std::vector<Note>& bass, float bpm,
                         int frequency) {
    std::vector<float> out = AudioSynth::Sequence(melody, bpm, Waveform::Square, 0.18f, frequency);
    AudioSynth::MixInto(out, AudioSynth::Sequence(bass, bpm, Waveform::Triangle, 0.3f, frequency), 0);
    return out;
}

}  // namespace

std::vector<float> AudioSynth::BuiltinClip(const std::string& name, int f) {
    std::vector<float> out;
    // Appends to `out`, so consecutive calls sound one after another; parts that sound together
    // need their own buffer and MixInto.
    auto tone = [&](Waveform w, float from, float to, float duration, float volume, float release = 0.05f) {
        ToneDesc d;
        d.wave = w;
        d.startHz = from;
        d.endHz = to;
        d.duration = duration;
        d.volume = volume;
        d.release = release;
        AppendTone(out, d, f);
    };
    if (name == "Click") {
        tone(Waveform::Square, 1200, 1100, 0.03f, 0.35f, 0.015f);
    } else if (name == "Jump") {
        tone(Waveform::Square, 300, 720, 0.18f, 0.3f, 0.06f);
    } else if (name == "Land") {
        tone(Waveform::Noise, 900, 200, 0.12f, 0.45f, 0.08f);
        std::vector<float> thump;
        ToneDesc d{Waveform::Sine, 130, 55, 0.12f, 0.45f, 0.002f, 0.08f};
        AppendTone(thump, d, f);
        // Offset 0 puts the thump under the noise, and both last 0.12 s, so the clip gets no
        // longer.
        MixInto(out, thump, 0);
    } else if (name == "Coin") {
        tone(Waveform::Square, NoteHz("B5"), NoteHz("B5"), 0.07f, 0.25f, 0.01f);
        tone(Waveform::Square, NoteHz("E6"), NoteHz("E6"), 0.28f, 0.25f, 0.2f);
    } else if (name == "Checkpoint") {
        for (const char* n : {"C5", "E5", "G5"})
            tone(Waveform::Triangle, NoteHz(n), NoteHz(n), 0.09f, 0.45f, 0.02f);
        tone(Waveform::Triangle, NoteHz("C6"), NoteHz("C6"), 0.35f, 0.45f, 0.25f);
    } else if (name == "Whoosh") {
        // Attack and release of 0.2 s each leave only 0.05 s at full level, so the sound swells
        // and fades.
        ToneDesc d{Waveform::Noise, 200, 3000, 0.45f, 0.9f, 0.2f, 0.2f};
        AppendTone(out, d, f);
    } else if (name == "Death") {
        tone(Waveform::Saw, 440, 70, 0.65f, 0.3f, 0.25f);
    } else if (name == "HomeMusic") {
        out = Music(Notes({{"E5", 1},
                           {"G5", 0.5f},
                           {"A5", 0.5f},
                           {"G5", 1},
                           {"E5", 1},
                           {"D5", 1},
                           {"E5", 0.5f},
                           {"C5", 0.5f},
                           {"D5", 2}}),
                    Notes({{"C3", 2}, {"A2", 2}, {"F2", 2}, {"G2", 2}}), 120, f);
    } else if (name == "WorldMusic1") {
        out = Music(
            Notes({{"A4", 0.5f},
                   {"C5", 0.5f},
                   {"E5", 0.5f},
                   {"A5", 0.5f},
                   {"G5", 1},
                   {"E5", 1},
                   {"F5", 0.5f},
                   {"E5", 0.5f},
                   {"D5", 0.5f},
                   {"C5", 0.5f},
                   {"B4", 1},
                   {"-", 1}}),
            Notes({{"A2", 1}, {"A2", 1}, {"F2", 1}, {"F2", 1}, {"D2", 1}, {"D2", 1}, {"E2", 1}, {"E2", 1}}),
            140, f);
    } else if (name == "WorldMusic2") {
        out = Music(Notes({{"D5", 1},
                           {"F5", 0.5f},
                           {"A5", 0.5f},
                           {"G5", 1},
                           {"F5", 0.5f},
                           {"E5", 0.5f},
                           {"D5", 1},
                           {"A4", 1},
                           {"C5", 1},
                           {"D5", 1}}),
                    Notes({{"D3", 2}, {"Bb2", 2}, {"C3", 2}, {"A2", 2}}), 132, f);
    }
    return out;
}

Status AudioSynth::WriteBuiltinClips(const std::string& folder, int frequency) {
    for (const std::string& name : BuiltinClipNames()) {
        const std::vector<float> samples = BuiltinClip(name, frequency);
        // For example, HomeMusic has 8 beats at 120 bpm, or 4 s: 88200 bytes of 8-bit samples at
        // 22050 Hz, where 16-bit would take 176400. The first failure ends the loop and leaves the
        // files written before it in place.
        Status written =
            WavFile::Write(folder + "/" + name + ".wav", samples, 1, frequency, IsMusic(name) ? 8 : 16);
        if (!written) return written;
    }
    return Ok();
}

}  // namespace engine
