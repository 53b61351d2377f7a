// Rocks an object back and forth between two local rotations on real time, for ever.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceHandle.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class ClockWiseAnimation : public LoopingAnim {
public:
    float timeDo = 0.5f;                    // each swing [s of real time], >= 0
    engine::Vector3 startAngle{0, 0, -15};  // local Euler angles [degrees]
    engine::Vector3 endAngle{0, 0, 15};     // local Euler angles [degrees]
    engine::Ease ease = engine::Ease::InOutSine;
    float rootAngle = 0;  // local z angle after Stop [degrees]

    void Play() override;
    void Stop() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::SequenceHandle seq;
};

}  // namespace KilnExtension::Animation
