// Runs the sources each frame (advancing play state on real time) and feeds the backend. Its
// loop hooks are installed by RegisterAudioTypes or by the first AudioSource.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace engine {

class AudioSource;

// Frame order: at FrameStart every playing source moves by the frame's real duration (finished
// non-looping clips and one-shots stop there, before any Update sees them); at Render, after
// LateUpdate, the voices are handed to the backend. Loop::Reset resets the listener's volume and
// pause; the backend is kept.
class AudioSystem {
public:
    static void Install();

    // The silent backend until another one is set; null restores the silent one.
    static void SetBackend(std::unique_ptr<IAudioBackend> backend);
    static IAudioBackend& backend();

    // Sources enabled now, in the order they were enabled.
    static int activeSourceCount();

    // For the sources (AudioSource.cpp).
    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    static std::uint64_t NewVoiceId();

private:
    static void AdvanceSources();
    static void SubmitVoices();
};

}  // namespace engine
