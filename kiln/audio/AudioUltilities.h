// Maps a group type to its mixer names, and a 0..1 volume to the decibels the mixer takes.
#pragma once

#include "kiln/audio/AudioMixerGroupType.h"

namespace KilnExtension::Audio {

class AudioUltilities {
public:
    // A value outside the enumeration maps to the last group ("Sfx", "SfxVolume").
    static const char* GetMixerGroupName(AudioMixerGroupType type);
    static const char* GetVolumnParamName(AudioMixerGroupType type);

    // 20 * log10(value + 1e-6) [dB]: 1 -> about 0 dB, 0.5 -> about -6 dB, 0 -> -120 dB. A value
    // below 0 or not finite counts as 0, so a damaged setting never reaches the mixer as NaN.
    static float GetDbValue(float value);
};

}  // namespace KilnExtension::Audio
