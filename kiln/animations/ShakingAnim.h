// Shakes an object's local position on game time, for ever.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class ShakingAnim : public LoopingAnim {
public:
    float timeDo = 0.5f;    // one shake [s of game time], > 0
    float strength = 0.1f;  // largest offset [local units], >= 0

    void Play() override;
    void Stop() override;
    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::TweenHandle shake;
    engine::Vector3 rootPosition;  // local position at first activation
};

}  // namespace KilnExtension::Animation
