// Moves its rectangle's anchored position between the visible and hidden places.
#pragma once

#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/gui/GraphicAnim.h"
#include "kiln/gui/GraphicAnimConfigs.h"

namespace engine {
class RectTransform;
}

namespace KilnExtension::Animation {

// Waits delayPlay, then moves; always reports its end, whatever mustWait says. Needs a
// RectTransform on its object (without one it only reports its end).
class GraphicMove : public GraphicAnim<MoveConfigs> {
public:
    void Awake() override;
    void PlayAnimation(GraphicState state, std::function<void()> finish) override;
    void KillAnimation() override;
    void ApplyConfigs(const MoveConfigs& configs) override;

    engine::RectTransform* target() const;

private:
    engine::RectTransform* Target();

    engine::Ref<engine::RectTransform> targetRef;
    // The delayed start, then the move itself.
    engine::TweenHandle moveTween;
};

}  // namespace KilnExtension::Animation
