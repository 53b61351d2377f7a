// Scales its object between the visible and hidden local scales.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "kiln/gui/GraphicAnim.h"
#include "kiln/gui/GraphicAnimConfigs.h"

namespace KilnExtension::Animation {

// Waits delayPlay, then scales. With mustWait off it reports its end at once, so the screen does
// not wait for it.
class GraphicScale : public GraphicAnim<ScaleConfigs> {
public:
    GraphicScale();

    void PlayAnimation(GraphicState state, std::function<void()> finish) override;
    void KillAnimation() override;
    void ApplyConfigs(const ScaleConfigs& configs) override;

private:
    // The delayed start, then the scale itself.
    engine::TweenHandle doingTween;
};

}  // namespace KilnExtension::Animation
