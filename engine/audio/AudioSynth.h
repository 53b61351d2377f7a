// Small sound synthesis for the game's built-in clips: blips of sine, square, triangle or
// noise with an envelope, pitch sweeps, and note sequences for short music loops.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct ToneDesc {
    Waveform wave = Waveform::Sine;
    float startHz = 440;    // [Hz] at the start of the tone
    float endHz = 440;      // [Hz] at the end (a linear sweep)
    float duration = 0.1f;  // [s], > 0
    float volume = 0.5f;    // peak, 0..1
    float attack = 0.005f;  // [s]
    float release = 0.05f;  // [s], from the end
    // Noise only: the cut-off of its low-pass filter moves from startHz to endHz, so a sweep
    // makes a whoosh.
};

// One note of a sequence; hz 0 is a rest.
struct Note {
    float hz = 0;
    float beats = 1;
};

class AudioSynth {
public:
    // Appends the tone's mono samples at `frequency` [Hz] to `out`. Noise is deterministic
    // (seeded), so the same call always gives the same samples.
    static void AppendTone(std::vector<float>& out, const ToneDesc& tone, int frequency);
    static void AppendSilence(std::vector<float>& out, float seconds, int frequency);
    // Mixes `src` into `dst` from sample `offset` on (dst grows as needed).
    static void MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset);
    // A melody of `notes` at `bpm` with the given voice; each note's tone lasts its beats.
    static std::vector<float> Sequence(const std::vector<Note>& notes, float bpm, Waveform wave, float volume,
                                       int frequency);
    // The frequency of a note by name: "A4" = 440 Hz, "C#5", "Eb3"; 0 for a malformed name.
    static float NoteHz(const std::string& name);

    // The game's clips by name ("Click", "Jump", "Land", "Coin", "Checkpoint", "Whoosh", "Death",
    // "HomeMusic", "WorldMusic1", "WorldMusic2"), mono at `frequency`; empty for another name.
    static std::vector<std::string> BuiltinClipNames();
    static std::vector<float> BuiltinClip(const std::string& name, int frequency);
    // Music loops are stored as 8-bit and effects as 16-bit, which keeps every file under 100 KB
    // at 22050 Hz.
    static bool IsMusic(const std::string& name);
    // Writes every built-in clip as <folder>/<name>.wav (mono); false with the first error in
    // `error`.
    static Status WriteBuiltinClips(const std::string& folder, int frequency);
};

}  // namespace engine
