// The looks of the screens' open and close animations: one record per animated property, each
// with the ease and duration of the change towards it.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {
class Reflector;
}

namespace KilnExtension::Animation {

class GraphicAnimConfigs {
public:
    virtual ~GraphicAnimConfigs() = default;
    // Unset follows the tweening library's default curve.
    engine::Ease Ease = engine::Ease::Unset;
    float TimeDo = 0.5f;  // duration of the change [s of real time], >= 0

    virtual void Reflect(engine::Reflector& r);
};

class GraphicFadeConfig : public GraphicAnimConfigs {
public:
    float Alpha = 1;  // canvas-group alpha, 0..1

    void Reflect(engine::Reflector& r) override;
};

class MoveConfigs : public GraphicAnimConfigs {
public:
    engine::Vector2 AnchorPosition;  // anchored position of the animated rectangle [canvas units]

    void Reflect(engine::Reflector& r) override;
};

class ScaleConfigs : public GraphicAnimConfigs {
public:
    engine::Vector3 Scale = engine::Vector3::one();  // local scale

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::Animation
