// The toolkit's volume slider of one mixer group.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kiln/audio/AudioMixerGroupType.h"

namespace engine {
class Slider;
}

namespace KilnExtension::GUI {

class AudioSettingSlider : public engine::Behaviour {
public:
    Audio::AudioMixerGroupType mixerType = Audio::AudioMixerGroupType::Master;
    engine::Ref<engine::Slider> slider;  // 0..1

    // Wires the slider's changes to the group's volume first, then shows the saved volume (which
    // writes the same value back once when the slider moves).
    void Start() override;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::GUI
