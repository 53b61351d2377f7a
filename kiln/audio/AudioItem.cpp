/*
 * Plays clips through one audio source, with two independent routines beside it: one waits out a
 * one-shot and then runs the callback, the other moves the volume frame by frame. Source() finds
 * the audio source once and keeps it for the other methods. A new one-shot replaces the previous
 * wait, and a new fade, an immediate pause or an immediate resume cancels the running fade.
 */
#include "kiln/audio/AudioItem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kiln/audio/AudioManager.h"

namespace KilnExtension::Audio {

engine::AudioSource* AudioItem::Source() {
    if (!source) {
        source = GetComponent<engine::AudioSource>();
        if (!source) {
            engine::Debug::LogError("[Kiln Extension] AudioItem '" + name() +
                                    "' has no AudioSource; adding a default one");
            engine::AudioSource* added = gameObject()->AddComponent<engine::AudioSource>();
            added->SetPlayOnAwake(false);
            source = added;
        }
    }
    return source.get();
}

bool AudioItem::IsPlaying() const {
    return source && source->isPlaying();
}

void AudioItem::PlaySoundOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    // Activation comes first because the routine started below runs on this object and does not
    // survive its being inactive.
    gameObject()->SetActive(true);
    StopRoutine(iePlayOnce);
    iePlayOnce = StartRoutine(IEPlayOnce(clip));
}

engine::Routine AudioItem::IEPlayOnce(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* s = Source();
    s->SetVolume(1);
    s->SetLoop(false);
    s->SetClip(clip);
    s->SetTime(0);
    s->Play();
    // A 2 s clip reports after 2.1 s. The clip is held by the routine's own parameter, so its
    // length stays readable even if the caller has let go of it.
    co_await engine::WaitForSecondsRealtime(clip->length() + 0.1f);
    // Taken out first: the callback usually recycles this player, which may set a new callback.
    std::function<void()> done = std::move(finished);
    finished = nullptr;
    if (done) done();
}

void AudioItem::PlaySoundLoop(const std::shared_ptr<engine::AudioClip>& clip) {
    gameObject()->SetActive(true);
    engine::AudioSource* s = Source();
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetVolume(1);
    s->Play();
}

void AudioItem::Play() {
    gameObject()->SetActive(true);
    Source()->Play();
}

void AudioItem::StopSound() {
    Source()->Stop();
}

void AudioItem::PauseImmedietely() {
    StopIESmooth();
    engine::AudioSource* s = Source();
    s->SetVolume(0);
    s->Pause();
}

void AudioItem::UnpauseImmedietely() {
    StopIESmooth();
    engine::AudioSource* s = Source();
    s->SetVolume(1);
    s->UnPause();
}

void AudioItem::SmoothVolumn(float value, float speed, std::function<void()> finish) {
    StopIESmooth();
    // The source keeps its volume in 0..1: a target outside it would never be reached.
    value = std::clamp(value, 0.0f, 1.0f);
    ieSmooth = StartRoutine(IESmoothVolumn(value, speed, std::move(finish)));
}

engine::Routine AudioItem::IESmoothVolumn(float value, float speed, std::function<void()> finish) {
    engine::AudioSource* s = Source();
    while (std::fabs(s->volume() - value) > 0.01f) {
        // With speed 5 and a frame of 0.02 s, t is 0.1: a fade from 1 to 0 goes 0.9, 0.81, 0.729
        // and ends after 44 steps. The clamp keeps a long frame from overshooting the target.
        const float t = std::clamp(speed * engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
        s->SetVolume(s->volume() + (value - s->volume()) * t);
        co_await engine::NextFrame{};
    }
    if (finish) finish();
}

// Drops the fade together with its `finish`, which then does not run; the volume stays where the
// fade had brought it.
void AudioItem::StopIESmooth() {
    StopRoutine(ieSmooth);
    ieSmooth = {};
}

void AudioItem::Recyle() {
    if (AudioManager* manager = AudioManager::Ins()) {
        manager->RecycleAudioItem(this);
    } else {
        gameObject()->SetActive(false);
    }
}

void AudioItem::SetMixer(std::shared_ptr<engine::AudioMixerGroup> group) {
    Source()->SetOutputAudioMixerGroup(std::move(group));
}

void AudioItem::Set3DSound(engine::AudioRolloffMode mode, float minDistance, float maxDistance) {
    engine::AudioSource* s = Source();
    s->SetSpatialBlend(1);
    s->SetRolloffMode(mode);
    s->SetMinDistance(minDistance);
    s->SetMaxDistance(maxDistance);
}

void AudioItem::SetNormalSound() {
    Source()->SetSpatialBlend(0);
}

}  // namespace KilnExtension::Audio
