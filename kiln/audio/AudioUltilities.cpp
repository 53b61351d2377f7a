/*
 * Turns a group type into three separate names, for settings keys, mixer groups and volume
 * parameters, and a linear volume into decibels. The functions keep no state and can be called in
 * any order.
 */
#include "kiln/audio/AudioUltilities.h"

#include <cmath>
#include <string>

#include "kiln/audio/AudioGroupName.h"
#include "kiln/audio/AudioVolumnParamName.h"

namespace KilnExtension::Audio {

std::string AudioMixerGroupTypeName(AudioMixerGroupType type) {
    switch (type) {
        case AudioMixerGroupType::Master:
            return "Master";
        case AudioMixerGroupType::BgMusic:
            return "BgMusic";
        case AudioMixerGroupType::SFX:
            return "SFX";
    }
    // The switch has no default, so compilers can warn when a new enumerator lacks a name.
    return std::to_string(static_cast<int>(type));
}

const char* AudioUltilities::GetMixerGroupName(AudioMixerGroupType type) {
    switch (type) {
        case AudioMixerGroupType::Master:
            return AudioGroupName::Master;
        case AudioMixerGroupType::BgMusic:
            return AudioGroupName::BgMusic;
        default:
            return AudioGroupName::Sfx;
    }
}

const char* AudioUltilities::GetVolumnParamName(AudioMixerGroupType type) {
    switch (type) {
        case AudioMixerGroupType::Master:
            return AudioVolumnParamName::Master;
        case AudioMixerGroupType::BgMusic:
            return AudioVolumnParamName::BgMusic;
        default:
            return AudioVolumnParamName::Sfx;
    }
}

float AudioUltilities::GetDbValue(float value) {
    if (!std::isfinite(value) || value < 0) value = 0;
    // The small addend keeps the logarithm finite at 0, where 20 * -6 gives the floor of -120 dB.
    // There is no upper cap: 2 gives about +6 dB.
    return 20.0f * std::log10(value + 1e-6f);
}

}  // namespace KilnExtension::Audio
