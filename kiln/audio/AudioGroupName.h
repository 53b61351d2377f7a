// Names of the game's three groups in the mixer asset (content/Audio/MainMixer.json).
#pragma once

namespace KilnExtension::Audio {

struct AudioGroupName {
    static constexpr const char* Master = "Master";
    static constexpr const char* BgMusic = "BgMusic";
    static constexpr const char* Sfx = "Sfx";
};

}  // namespace KilnExtension::Audio
