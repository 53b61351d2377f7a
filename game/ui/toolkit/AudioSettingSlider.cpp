/*
 * Ties a slider to the stored volume of one mixer group: Start subscribes to the slider, then
 * moves it to the stored value.
 */
#include "game/ui/toolkit/AudioSettingSlider.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "kiln/audio/KilnAudioSettings.h"

namespace KilnExtension::GUI {

void AudioSettingSlider::Start() {
    engine::Slider* control = slider.get();
    if (control == nullptr) {
        engine::Debug::LogError("[Kiln Extension] AudioSettingSlider " + gameObject()->name() +
                                " has no slider");
        return;
    }
    // The lambda copies mixerType and does not capture the component, so changing the field after
    // Start does not redirect the slider.
    control->onValueChanged +=
        [type = mixerType](float value) { Audio::KilnAudioSettings::SetVolumn(type, value); };
    control->SetValue(Audio::KilnAudioSettings::GetVolumn(mixerType));
}

void AudioSettingSlider::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("mixerType", mixerType);
    r.Field("slider", slider);
}

}  // namespace KilnExtension::GUI
