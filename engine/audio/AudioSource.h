// A sound player on a GameObject: one clip with play, pause, stop, loop, volume, pitch and
// mute, overlapping one-shots, routing into a mixer group and optional 3D attenuation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Playback runs on real (unscaled) time, as engines do: sounds go on while the time scale is 0
// (pause menus) and stop only while AudioListener::pause() is on (unless ignoreListenerPause).
// The play state and time advance at the start of each frame by the frame's real duration times
// the pitch, so a 2 s clip started in one frame reports isPlaying() until 2 s of real time later.
//
// Deactivating the object or disabling the source stops it; enabling it again plays the clip
// when playOnAwake is set (every enable, as engines do).
class AudioSource : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(AudioSource, Behaviour)

    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clipAsset; }
    // Changing the clip stops the source and rewinds it (one-shots keep playing).
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts the clip from the beginning (a playing or paused clip restarts), or from time() when
    // SetTime was called while stopped. Without a clip it does nothing. On a disabled source or
    // an inactive object: the warning "Can not play a disabled audio source", nothing else.
    void Play();
    // Starts after `delay` seconds of real time (> 0); isPlaying() is true while it waits.
    void PlayDelayed(float delay);
    // Stops the clip and every one-shot; time() goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause (or Play) goes on from there.
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever plays, at volume() * volumeScale, without changing
    // clip(), loop or time(). Ignored for a null clip. Stop() ends one-shots too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

    // True while the clip or a one-shot plays (not while paused).
    bool isPlaying() const;
    // Playback position in the clip [s], 0..clip length.
    float time() const { return static_cast<float>(position); }
    void SetTime(float seconds);  // clamped to the clip

    bool loop() const { return looping; }
    void SetLoop(bool value) { looping = value; }
    float volume() const { return sourceVolume; }
    void SetVolume(float value);  // 0..1
    float pitch() const { return sourcePitch; }
    void SetPitch(float value);  // 0..3 (playback speed factor)
    bool mute() const { return muted; }
    void SetMute(bool value) { muted = value; }
    bool playOnAwake() const { return playOnAwakeFlag; }
    void SetPlayOnAwake(bool value) { playOnAwakeFlag = value; }
    bool ignoreListenerPause() const { return ignorePause; }
    void SetIgnoreListenerPause(bool value) { ignorePause = value; }

    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return outputGroup; }
    // Null routes straight to the listener.
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { outputGroup = std::move(group); }

    // 0: plain 2D sound; 1: fully positional (attenuated by distance to the AudioListener).
    float spatialBlend() const { return blend; }
    void SetSpatialBlend(float value);  // 0..1
    AudioRolloffMode rolloffMode() const { return rolloff; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloff = mode; }
    float minDistance() const { return minDist; }  // [m], full volume within it, >= 0
    void SetMinDistance(float value);
    float maxDistance() const { return maxDist; }  // [m], > minDistance
    void SetMaxDistance(float value);

    // What the listener gets from this source now (volume, mute, group gains, listener volume,
    // distance), excluding one-shot scales; 0 while nothing plays.
    float EffectiveVolume() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The audio system's view (AudioSystem.cpp).
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // [s]
        float volumeScale = 1;
        std::uint64_t id = 0;
        std::uint32_t generation = 0;  // bumped on every jump of position (start, seek)
    };

private:
    friend class AudioSystem;
    // Moves playback by `seconds` of real time; returns false when nothing plays any more.
    bool Advance(double seconds);
    float DistanceGain() const;

    std::shared_ptr<AudioClip> clipAsset;
    std::shared_ptr<AudioMixerGroup> outputGroup;
    std::vector<Voice> oneShots;
    double position = 0;
    double delay = 0;
    std::uint64_t voiceId = 0;
    std::uint32_t generation = 0;
    float sourceVolume = 1;
    float sourcePitch = 1;
    float blend = 0;
    float minDist = 1;
    float maxDist = 500;
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    bool looping = false;
    bool muted = false;
    bool playOnAwakeFlag = true;
    bool ignorePause = false;
    bool playing = false;  // the clip plays or waits for its delay
    bool seeked = false;   // SetTime while stopped: the next Play starts there
    bool paused = false;
    int systemSlot = -1;
};

}  // namespace engine
