// The ears of the scene (usually on the camera): where positional sounds are heard from, plus
// the global listener volume and pause switch.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    // Master gain applied after the mixer, 0..1. Reset to 1 by Loop::Reset.
    static float volume();
    static void SetVolume(float value);
    // While on, sources stand still (time does not advance), except those with
    // ignoreListenerPause. Reset to off by Loop::Reset.
    static bool pause();
    static void SetPause(bool value);

    // The first enabled listener on an active object, or null (positional sounds then play
    // unattenuated).
    static AudioListener* current();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
