// Fades the canvas group on its object between the visible and hidden alpha.
#pragma once

#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/gui/GraphicAnim.h"
#include "kiln/gui/GraphicAnimConfigs.h"

namespace engine {
class CanvasGroup;
}

namespace KilnExtension::Animation {

// Starts at once (delayPlay is not used) and always reports its end, whatever mustWait says.
class GraphicFade : public GraphicAnim<GraphicFadeConfig> {
public:
    GraphicFade();

    void Awake() override;
    void PlayAnimation(GraphicState state, std::function<void()> finish) override;
    void KillAnimation() override;
    void ApplyConfigs(const GraphicFadeConfig& configs) override;

    engine::CanvasGroup* group() const;

private:
    engine::CanvasGroup* Group();

    engine::Ref<engine::CanvasGroup> groupRef;
    engine::TweenHandle doingTween;
};

}  // namespace KilnExtension::Animation
