// A one-shot scale spring on real time: grow to scaleUp, shrink back to originalScale.
#pragma once

#include <functional>

#include "engine/math/Vector3.h"
#include "engine/tween/SequenceHandle.h"
#include "kiln/animations/SingleAnimation.h"

namespace KilnExtension::Animation {

class SpringAnimation : public SingleAnimation {
public:
    float timeScaleUp = 0.1f;                                // growing [s of real time], >= 0
    float timeScaleDown = 0.2f;                              // shrinking back [s of real time], >= 0
    engine::Vector3 originalScale = engine::Vector3::one();  // the resting local scale
    engine::Vector3 scaleUp{1.2f, 1.2f, 1.2f};               // the local scale at the top

    // Stop(), then from originalScale up and back down (in-out sine); then `finish`.
    void Play(std::function<void()> finish = {}) override;
    // Finishes a running spring at once: the scale rests at originalScale and its `finish` runs.
    void Stop() override;
    // The current local scale becomes the resting one, and the top is that times `scale`.
    void SetUpScale(float scale);

    bool IsPlaying() const { return animTween.IsActive(); }

    void Reflect(engine::Reflector& r) override;

private:
    engine::SequenceHandle animTween;
};

}  // namespace KilnExtension::Animation
