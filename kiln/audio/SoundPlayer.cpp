/*
 * Gates a sound effect by real time and forwards accepted plays to the audio manager.
 */
#include "kiln/audio/SoundPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "kiln/audio/AudioManager.h"

namespace KilnExtension::Audio {

SoundPlayer& SoundPlayer::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    const float now = engine::Time::realtimeSinceStartup();
    // With delayTime 0.2 and a play at 10.0, a call at 10.1 is dropped without moving the window,
    // so one at 10.3 plays.
    if (hasPlayed && now <= lastTimePlaySound + delayTime) return *this;
    hasPlayed = true;
    lastTimePlaySound = now;
    if (AudioManager* manager = AudioManager::Ins()) manager->PlaySFX(clip);
    return *this;
}

}  // namespace KilnExtension::Audio
