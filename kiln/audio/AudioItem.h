// One recycled sound player of the audio manager: a component beside an audio source that plays
// a clip once or looping, fades its volume on real time and reports when a one-shot has ended.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

namespace KilnExtension::Audio {

// Idle (inactive, in the manager's queue, under the manager) or playing. Its routines run on its
// own object and measure real time, so sounds end and fades finish while the game is paused;
// deactivating the object (returning it early) ends them.
class AudioItem : public engine::Behaviour {
public:
    // The object's audio source, fetched at the first use. An object without one gets a silent
    // default source added (with an error line) so a badly authored template still plays.
    engine::AudioSource* Source();
    // The source has been fetched and is playing.
    bool IsPlaying() const;

    // Activates the object and plays the clip once from its start at volume 1; `finished` runs
    // 0.1 s of real time after the clip's end. A one-shot still running on this player is
    // replaced (its callback does not run early). Nothing for a null clip.
    void PlaySoundOnce(const std::shared_ptr<engine::AudioClip>& clip);
    // Activates the object and plays the clip looping from its start at volume 1.
    void PlaySoundLoop(const std::shared_ptr<engine::AudioClip>& clip);
    // Activates the object and (re)starts the current clip from its beginning.
    void Play();
    void StopSound();

    // Stop a running fade, then volume 0 and pause / volume 1 and resume.
    void PauseImmedietely();
    void UnpauseImmedietely();
    // Fades the volume towards `value` on real time: each frame it covers speed * (real frame
    // duration) of the remaining difference (clamped to all of it) and it ends within 0.01 of the
    // target (not snapped), then runs `finish` (may be empty). The first step is taken at once.
    // Replaces a running fade. `value` is clamped to 0..1, the source's range.
    void SmoothVolumn(float value, float speed, std::function<void()> finish = {});
    void StopIESmooth();

    // Sets the callback of the running or next one-shot (cleared once it has run).
    void OnCompleted(std::function<void()> callback) { finished = std::move(callback); }
    // Back to the audio manager's idle queue (just deactivated when there is no manager).
    void Recyle();

    // Routes the source into a mixer group (null: straight to the listener).
    void SetMixer(std::shared_ptr<engine::AudioMixerGroup> group);
    // Fully positional with this roll-off and distances [m], or plain 2D again.
    void Set3DSound(engine::AudioRolloffMode mode, float minDistance, float maxDistance);
    void SetNormalSound();

    bool HasCompletedCallback() const { return static_cast<bool>(finished); }

private:
    engine::Routine IEPlayOnce(std::shared_ptr<engine::AudioClip> clip);
    engine::Routine IESmoothVolumn(float value, float speed, std::function<void()> finish);

    engine::Ref<engine::AudioSource> source;
    std::function<void()> finished;
    engine::RoutineHandle ieSmooth;
    engine::RoutineHandle iePlayOnce;
};

}  // namespace KilnExtension::Audio
