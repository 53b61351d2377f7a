// The settings popup's camera sliders: field of view and look sensitivity, both 0..1, read from
// and written to the data manager's saved settings.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

class Settings : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> fovSetting;        // 0..1
    engine::Ref<engine::Slider> sensitiveSetting;  // 0..1

    // Shows the saved settings, then writes each slider's changes back through the data manager
    // (whose events move the camera).
    void Start() override;

    void Reflect(engine::Reflector& r) override;
};
