// The player's saved audio settings: a switch and a 0..1 volume per mixer group, kept in the
// preferences store, with the events the audio manager re-applies the mixer on.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "kiln/audio/AudioMixerGroupType.h"

namespace KilnExtension::Audio {

// Nothing is cached: every read goes to the preferences store. Keys end with the group type's
// enumeration name, so the third group's keys end in "SFX" although its mixer group is "Sfx".
class KilnAudioSettings {
public:
    static constexpr const char* IS_AUDIO_ON = "is_audio_on_";
    static constexpr const char* AUDIO_VOLUMN = "audio_volumn_";

    // Default volume of each group, indexed by group type; empty until first needed.
    static inline std::vector<float> defaultVolums;

    // Raised after a group's switch / volume has been written.
    static inline engine::Event<AudioMixerGroupType> OnChangeAudioState;
    static inline engine::Event<AudioMixerGroupType> OnChangeAudioVolumn;

    static std::string IsOnKey(AudioMixerGroupType type) {
        return IS_AUDIO_ON + AudioMixerGroupTypeName(type);
    }
    static std::string VolumnKey(AudioMixerGroupType type) {
        return AUDIO_VOLUMN + AudioMixerGroupTypeName(type);
    }

    static bool IsOn(AudioMixerGroupType type);  // default true
    static void SetOn(AudioMixerGroupType type, bool value);
    static void Toggle(AudioMixerGroupType type);

    // 0 while the group is switched off (the saved volume is kept for when it comes back on);
    // otherwise the saved volume, or the group's default. A saved value that is not a number
    // gives the default with one error line; others are clamped to 0..1.
    static float GetVolumn(AudioMixerGroupType type);
    // Writes the volume clamped to 0..1; a value that is not a number is refused with an error
    // line (nothing is written or raised).
    static void SetVolumn(AudioMixerGroupType type, float value);

    // Sets the default of a group (after InitDefault); ignored with an error line for a type
    // outside the enumeration.
    static void SetDefault(AudioMixerGroupType type, float value);
    // The group's default; 1 for a type outside the enumeration.
    static float GetDefault(AudioMixerGroupType type);
    // Fills defaultVolums with 1 for each of the three groups when it is empty.
    static void InitDefault();
};

}  // namespace KilnExtension::Audio
