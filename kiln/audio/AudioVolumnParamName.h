// Names of the volume parameters the mixer asset exposes, one per group, in decibels.
#pragma once

namespace KilnExtension::Audio {

struct AudioVolumnParamName {
    static constexpr const char* Master = "MasterVolume";
    static constexpr const char* BgMusic = "BgMusicVolume";
    static constexpr const char* Sfx = "SfxVolume";
};

}  // namespace KilnExtension::Audio
