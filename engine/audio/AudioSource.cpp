/*
 * Holds the playback state of one clip plus any number of overlapping one-shots, and computes
 * their timing and gain without producing sound itself. Play and PlayOneShot start voices, Advance
 * moves them through time and retires finished ones, and EffectiveVolume gives the gain of the
 * moment. Enabling registers the source with AudioSystem, and disabling stops it and takes it out.
 * The one paused flag covers the clip and the one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {

// An output group is written as "<mixer path>:<group name>" ("Audio/MainMixer:Sfx"); "" is none.
void FieldTraits<std::shared_ptr<AudioMixerGroup>>::Visit(Reflector& r,
                                                          std::shared_ptr<AudioMixerGroup>& group) {
    std::string text;
    if (group && group->audioMixer()) {
        // A mixer made at run time has no path to write: a copy gets no group.
        const std::string mixerPath = Resources::PathOf(group->audioMixer());
        if (!mixerPath.empty()) text = mixerPath + ":" + group->name();
    }
    // Writing emits the text built above; reading replaces it with the stored text, which the rest
    // parses. Every failure below returns before `group` is assigned, so the old group stays.
    r.Value(text);
    if (!r.IsReading()) return;
    if (text.empty()) {
        group.reset();
        return;
    }
    // Splits at the last colon, so the mixer path may contain one but the group name may not.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        r.Fail("expected \"<mixer path>:<group name>\", got \"" + text + "\"");
        return;
    }
    std::shared_ptr<AudioMixer> mixer = Resources::Load<AudioMixer>(text.substr(0, colon));
    if (!mixer) {
        r.Fail("no mixer at \"" + text.substr(0, colon) + "\"");
        return;
    }
    std::shared_ptr<AudioMixerGroup> found = mixer->FindGroup(text.substr(colon + 1));
    if (!found) {
        r.Fail("mixer \"" + text.substr(0, colon) + "\" has no group \"" + text.substr(colon + 1) + "\"");
        return;
    }
    group = std::move(found);
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    // OnDisable removes the source too; this call covers destruction without a disable first.
    AudioSystem::Remove(this);
}

void AudioSource::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("clip", clipAsset);
    r.Field("outputAudioMixerGroup", outputGroup);
    r.Field("playOnAwake", playOnAwakeFlag);
    r.Field("loop", looping);
    r.Field("mute", muted);
    r.Field("volume", sourceVolume);
    r.Field("pitch", sourcePitch);
    r.Field("spatialBlend", blend);
    r.Field("rolloffMode", rolloff);
    r.Field("minDistance", minDist);
    r.Field("maxDistance", maxDist);
    r.Field("ignoreListenerPause", ignorePause);
    if (r.IsReading()) {
        // Fields are read raw, so the setters run once more to bring them into range. Minimum
        // distance goes before maximum, which is checked against it: 10 and 5 become 10 and 10.01.
        SetVolume(sourceVolume);
        SetPitch(sourcePitch);
        SetSpatialBlend(blend);
        SetMinDistance(minDist);
        SetMaxDistance(maxDist);
    }
}

void AudioSource::OnEnable() {
    AudioSystem::Install();
    AudioSystem::Add(this);
    if (playOnAwakeFlag && clipAsset) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioSystem::Remove(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clipAsset) return;
    clipAsset = std::move(value);
    playing = false;
    seeked = false;
    position = 0;
    delay = 0;
    // One-shots carry their own clips and go on after the change, so a pause still applies to
    // them.
    if (oneShots.empty()) paused = false;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    if (!clipAsset) return;
    // A SetTime made while stopped picks the start position for this one Play. Otherwise playback
    // restarts at 0, even from a pause; UnPause is what resumes.
    if (!seeked) position = 0;
    seeked = false;
    delay = 0;
    playing = true;
    paused = false;
    voiceId = AudioSystem::NewVoiceId();
    ++generation;
}

void AudioSource::PlayDelayed(float seconds) {
    Play();
    // Play may have refused, for lack of a clip for example, so the delay is set only on a source
    // that started. isPlaying() is already true while the delay runs.
    if (playing && seconds > 0) delay = seconds;
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    seeked = false;
    position = 0;
    delay = 0;
    oneShots.clear();
}

void AudioSource::Pause() {
    // Ignored when nothing plays, so an idle source does not hold back its next one-shot.
    if (playing || !oneShots.empty()) paused = true;
}

void AudioSource::UnPause() {
    paused = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    Voice v;
    v.clip = oneShot;
    // Has no upper limit, so a scale above 1 is kept.
    v.volumeScale = std::max(0.0f, volumeScale);
    v.id = AudioSystem::NewVoiceId();
    v.generation = 1;
    oneShots.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    return (playing || !oneShots.empty()) && !paused;
}

void AudioSource::SetTime(float seconds) {
    const double length = clipAsset ? clipAsset->length() : 0.0;
    position = std::clamp(static_cast<double>(std::isfinite(seconds) ? seconds : 0.0f), 0.0, length);
    if (playing) {
        // A seek during playback keeps voiceId and raises only the generation, while Play changes
        // both.
        ++generation;
    } else {
        seeked = true;
    }
}

void AudioSource::SetVolume(float value) {
    // clamp would let NaN through. Infinity takes the fallback as well, so it gives 0 here, not 1.
    sourceVolume = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float value) {
    sourcePitch = std::clamp(std::isfinite(value) ? value : 1.0f, 0.0f, 3.0f);
}
void AudioSource::SetSpatialBlend(float value) {
    blend = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
}
void AudioSource::SetMinDistance(float value) {
    minDist = std::max(0.0f, std::isfinite(value) ? value : 1.0f);
}
void AudioSource::SetMaxDistance(float value) {
    maxDist = std::isfinite(value) ? value : 500.0f;
    // Keeps the maximum above the minimum, so the linear rolloff has a range to fall over.
    if (maxDist <= minDist) maxDist = minDist + 0.01f;
}

// Moves the clip and the one-shots by `seconds` and returns whether any are left. It does not test
// `paused`, so a source that should stand still must not be advanced.
bool AudioSource::Advance(double seconds) {
    const double step = seconds * sourcePitch;
    if (playing) {
        double move = step;
        if (delay > 0) {
            delay -= seconds;
            // The delay runs in real seconds, and only the time left over moves the clip, scaled
            // by pitch. With 0.1 s of delay, a 0.25 s step and pitch 2, the clip moves 0.3 s.
            move = delay < 0 ? -delay * sourcePitch : 0.0;
            if (delay < 0) delay = 0;
        }
        const double length = clipAsset ? clipAsset->length() : 0.0;
        position += move;
        if (length <= 0) {
            playing = false;
            position = 0;
        } else if (position >= length) {
            if (looping) {
                // fmod also covers a step longer than the clip: position 5 in a 2 s clip wraps to
                // 1.
                position = std::fmod(position, length);
            } else {
                playing = false;
                position = 0;
            }
        }
    }
    // One-shots ignore both looping and the delay, but follow the source's current pitch.
    std::erase_if(oneShots, [step](Voice& v) {
        v.position += step;
        return v.position >= v.clip->length();
    });
    // With nothing left to resume, a leftover pause would silence the next one-shot.
    if (!playing && oneShots.empty()) paused = false;
    return playing || !oneShots.empty();
}

float AudioSource::DistanceGain() const {
    if (blend <= 0) return 1;
    AudioListener* listener = AudioListener::current();
    if (!listener || !transform()) return 1;
    const float d = Vector3::Distance(transform()->position(), listener->transform()->position());
    float g = 1;
    if (rolloff == AudioRolloffMode::Logarithmic) {
        // Inverse distance, as engines do; it stops falling off beyond maxDistance.
        const float clamped = std::min(d, maxDist);
        // With minDistance 1, a distance of 4 gives 0.25; past a maxDistance of 500 the gain holds
        // at 0.002.
        g = clamped <= minDist || clamped <= 0 ? 1.0f : minDist / clamped;
    } else {
        // Both ends are tested first, so the division runs only strictly between them. With a
        // range of 1 to 5, distance 3 gives 0.5.
        g = d <= minDist ? 1.0f : d >= maxDist ? 0.0f : 1.0f - (d - minDist) / (maxDist - minDist);
    }
    // The blend mixes the unattenuated gain of 1 with g: blend 0.5 and g 0.25 give 0.625.
    return (1 - blend) + blend * g;
}

float AudioSource::EffectiveVolume() const {
    // Mute only silences: Advance still moves a muted source, so unmuting picks up at the position
    // reached by then.
    if (!isPlaying() || muted) return 0;
    float gain = sourceVolume * AudioListener::volume() * DistanceGain();
    if (outputGroup) gain *= outputGroup->EffectiveGain();
    return gain;
}

}  // namespace engine
