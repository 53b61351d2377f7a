/*
 * Gives the SettingToggle base the on/off state of one mixer group: StartState reads it on enable
 * and OnToggle stores the state after a click.
 */
#include "game/ui/toolkit/AudioToggle.h"

#include "engine/assets/Reflector.h"
#include "kiln/audio/KilnAudioSettings.h"

namespace KilnExtension::GUI {

bool AudioToggle::StartState() const {
    return Audio::KilnAudioSettings::IsOn(mixerType);
}

void AudioToggle::OnToggle(bool value) {
    Audio::KilnAudioSettings::SetOn(mixerType, value);
}

void AudioToggle::Reflect(engine::Reflector& r) {
    SettingToggle::Reflect(r);
    r.Field("mixerType", mixerType);
}

}  // namespace KilnExtension::GUI
