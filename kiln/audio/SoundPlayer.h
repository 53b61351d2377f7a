// Throttles a repeated sound effect: a play within `delayTime` of real time of the last one that
// was heard is dropped.
#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace KilnExtension::Audio {

class SoundPlayer {
public:
    float lastTimePlaySound = 0;  // real time of the last play heard [s since start-up]
    float delayTime = 0.2f;       // shortest real time between two plays [s], >= 0

    explicit SoundPlayer(float delayTime) : delayTime(delayTime) {}

    SoundPlayer& SetTimeDelay(float value) {
        delayTime = value;
        return *this;
    }
    // Plays the clip through AudioManager::PlaySFX when more than delayTime has passed since the
    // last play, or when nothing has been played yet (so a sound at start-up is not dropped).
    SoundPlayer& PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

private:
    bool hasPlayed = false;
};

}  // namespace KilnExtension::Audio
