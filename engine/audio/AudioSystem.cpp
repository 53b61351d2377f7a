/*
 * Keeps the list of enabled sources and drives it from loop hooks. One hook advances each source
 * that isn't held by a pause, a later one turns what still sounds into a fresh voice list for the
 * backend, and a third silences everything on a reset. Sources may leave the list while it is
 * being advanced, so removal then only leaves a null hole, and the list is closed up afterwards.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct AudioState {
    // Each source stores its index here in systemSlot, so it can be removed without a search.
    std::vector<AudioSource*> sources;  // null holes while iterating
    int holes = 0;
    bool iterating = false;
    std::unique_ptr<IAudioBackend> backend = std::make_unique<SilentAudioBackend>();
    std::vector<AudioVoice> voices;  // reused every frame
    std::uint64_t nextVoiceId = 0;
};

// Created on first use, so it is ready even for a call made during static initialization.
AudioState& S() {
    static AudioState state;
    return state;
}

}  // namespace

void AudioSystem::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Loop::AddHook(FrameOrder::AudioSources, [] { AdvanceSources(); });
    Loop::AddHook(FrameOrder::AudioSubmit, [] { SubmitVoices(); });
    Loop::AddHook(FrameOrder::ResetAudio, [] {
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        AudioState& s = S();
        s.voices.clear();
        // The empty list makes the backend drop its voices now, without waiting for the next
        // frame's submission.
        s.backend->Submit(s.voices);
    });
}

void AudioSystem::AdvanceSources() {
    AudioState& s = S();
    const double dt = Time::unscaledDeltaTime();
    const bool listenerPaused = AudioListener::pause();
    // From here Remove only nulls entries, so the indices and count used by the loop stay valid.
    s.iterating = true;
    // Sources added while advancing (a callback starting a sound) wait for the next frame.
    const std::size_t n = s.sources.size();
    for (std::size_t i = 0; i < n; ++i) {
        AudioSource* src = s.sources[i];
        if (!src || src->paused) continue;
        if (listenerPaused && !src->ignorePause) continue;
        src->Advance(dt);
    }
    s.iterating = false;
    // Closes the holes left by sources that were removed during the loop.
    Remove(nullptr);
}

void AudioSystem::SubmitVoices() {
    AudioState& s = S();
    s.voices.clear();
    const bool listenerPaused = AudioListener::pause();
    for (AudioSource* src : s.sources) {
        if (!src || (!src->playing && src->oneShots.empty())) continue;
        const bool paused = src->paused || (listenerPaused && !src->ignorePause);
        float gain = src->muted ? 0.0f : src->sourceVolume * AudioListener::volume() * src->DistanceGain();
        if (src->outputGroup) gain *= src->outputGroup->EffectiveGain();
        auto add = [&](const AudioSource::Voice& v, double position, std::uint32_t generation, bool loop) {
            AudioVoice out;
            out.id = v.id;
            out.data = v.clip->sampleData();
            out.channels = v.clip->channels();
            out.frequency = v.clip->frequency();
            out.position = position;
            out.generation = generation;
            out.gain = gain * v.volumeScale;
            out.pitch = src->sourcePitch;
            out.loop = loop;
            out.paused = paused;
            s.voices.push_back(std::move(out));
        };
        // A source waiting for its delay counts as playing but has no clip voice yet; its
        // one-shots are still submitted.
        if (src->playing && src->delay <= 0 && src->clipAsset) {
            AudioSource::Voice main;
            main.clip = src->clipAsset;
            main.id = src->voiceId;
            add(main, src->position, src->generation, src->looping);
        }
        for (const AudioSource::Voice& v : src->oneShots) add(v, v.position, v.generation, false);
    }
    s.backend->Submit(s.voices);
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    AudioState& s = S();
    // The outgoing backend gets an empty list first, so its voices end before it is replaced.
    s.backend->Submit({});
    s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

IAudioBackend& AudioSystem::backend() {
    return *S().backend;
}

int AudioSystem::activeSourceCount() {
    return static_cast<int>(S().sources.size()) - S().holes;
}

void AudioSystem::Add(AudioSource* source) {
    AudioState& s = S();
    // A slot of 0 or more means the source is already listed, so adding it twice has no effect.
    if (!source || source->systemSlot >= 0) return;
    source->systemSlot = static_cast<int>(s.sources.size());
    s.sources.push_back(source);
}

// Remove(nullptr) only compacts.
void AudioSystem::Remove(AudioSource* source) {
    AudioState& s = S();
    if (source) {
        const int slot = source->systemSlot;
        if (slot < 0) return;
        source->systemSlot = -1;
        if (slot < static_cast<int>(s.sources.size()) && s.sources[slot] == source) {
            s.sources[slot] = nullptr;
            ++s.holes;
        }
    }
    // Compaction keeps the order and rewrites the moved slots: A, null, C becomes A, C, and C's
    // slot goes from 2 to 1.
    if (s.iterating || s.holes == 0) return;
    std::size_t w = 0;
    for (AudioSource* src : s.sources) {
        if (!src) continue;
        src->systemSlot = static_cast<int>(w);
        s.sources[w++] = src;
    }
    s.sources.resize(w);
    s.holes = 0;
}

std::uint64_t AudioSystem::NewVoiceId() {
    // Incremented before use, so the first id is 1 and 0 remains the value of a voice without one.
    return ++S().nextVoiceId;
}

}  // namespace engine
