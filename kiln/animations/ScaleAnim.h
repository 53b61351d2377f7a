// A scale pulse on real time: down to targetScale and back, for ever.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/SequenceHandle.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class ScaleAnim : public LoopingAnim {
public:
    engine::Vector3 originalScale = engine::Vector3::one();
    engine::Vector3 targetScale{0.9f, 0.9f, 0.9f};
    float time = 0.5f;   // towards targetScale [s of real time], >= 0
    float time2 = 0.5f;  // back [s of real time], >= 0

    void Play() override;
    void Stop() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::SequenceHandle seq;
};

}  // namespace KilnExtension::Animation
