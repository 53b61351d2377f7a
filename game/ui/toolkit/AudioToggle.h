// The toolkit's on/off switch of one mixer group.
#pragma once

#include "game/ui/toolkit/SettingToggle.h"
#include "kiln/audio/AudioMixerGroupType.h"

namespace KilnExtension::GUI {

class AudioToggle : public SettingToggle {
public:
    Audio::AudioMixerGroupType mixerType = Audio::AudioMixerGroupType::Master;

    bool StartState() const override;  // the group is switched on
    void OnToggle(bool value) override;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::GUI
