// The three mixer groups the game's sounds go through, and the names their saved settings use.
#pragma once

#include <string>

namespace KilnExtension::Audio {

// Stored by name in preference keys ("is_audio_on_SFX"), so the names must not change.
enum class AudioMixerGroupType { Master = 0, BgMusic = 1, SFX = 2 };

// "Master", "BgMusic", "SFX"; a value outside the enumeration gives its number ("3"), as the
// keys of such a value were always written.
std::string AudioMixerGroupTypeName(AudioMixerGroupType type);

}  // namespace KilnExtension::Audio
