// Makes the canvas scaler match height on screens wider than the reference, width otherwise.
#pragma once

#include "engine/core/Behaviour.h"

namespace KilnExtension::Animation {

class AutoMatchCanvas : public engine::Behaviour {
public:
    float defaultWidth = 720;    // reference width [px], > 0
    float defaultHeight = 1280;  // reference height [px], > 0

    void Awake() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::Animation
