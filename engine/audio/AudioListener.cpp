/*
 * Keeps the global volume, the pause switch and the list of enabled listeners in one state created
 * on first use. Listeners append themselves when enabled, so the one enabled longest is current
 * and the next takes over when it goes.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
struct ListenerState {
    float volume = 1;
    bool pause = false;
    std::vector<AudioListener*> enabled;
};
ListenerState& L() {
    static ListenerState state;
    return state;
}
}  // namespace

float AudioListener::volume() {
    return L().volume;
}
void AudioListener::SetVolume(float value) {
    // clamp would let NaN through, so a non-finite value becomes full volume.
    L().volume = std::clamp(std::isfinite(value) ? value : 1.0f, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return L().pause;
}
void AudioListener::SetPause(bool value) {
    L().pause = value;
}

AudioListener* AudioListener::current() {
    return L().enabled.empty() ? nullptr : L().enabled.front();
}

void AudioListener::OnEnable() {
    L().enabled.push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(L().enabled, this);
}

}  // namespace engine
