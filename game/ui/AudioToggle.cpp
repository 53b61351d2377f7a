/*
 * Runs the toolkit's toggle handling first, then writes the mixer group's volume.
 */
#include "game/ui/AudioToggle.h"

#include "kiln/audio/KilnAudioSettings.h"

void AudioToggle::OnToggle(bool value) {
    KilnExtension::GUI::AudioToggle::OnToggle(value);
    KilnExtension::Audio::KilnAudioSettings::SetVolumn(mixerType, value ? 1.0f : 0.0f);
}
