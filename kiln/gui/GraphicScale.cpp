/*
 * Sets the transform's local scale at once or plays a delayed scale towards the requested look.
 * The delayed call and the tween it starts share one handle, so KillAnimation acts on whichever
 * was stored last.
 */
#include "kiln/gui/GraphicScale.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KilnExtension::Animation {

GraphicScale::GraphicScale() {
    hiddenConfigs.Scale = engine::Vector3::zero();
}

void GraphicScale::PlayAnimation(GraphicState state, std::function<void()> finish) {
    // Clearing finish after the early call leaves the tween's callback an empty function, which
    // its check skips, so the end is reported once and not twice.
    if (!mustWait && finish) {
        finish();
        finish = nullptr;
    }
    // The opposite scale applies during the delay too: with the default looks, a part being shown
    // stays at zero size until delayPlay has passed.
    transform()->SetLocalScale(GetOpositeConfigs(state).Scale);
    doingTween.Kill();
    // The delayed call dies with this component, so a destroyed screen never starts its scale.
    doingTween = engine::Tweens::DelayedCall(
                     delayPlay,
                     [this, state, finish = std::move(finish)]() mutable {
                         const ScaleConfigs& to = GetConfigs(state);
                         doingTween = engine::DOScale(transform(), to.Scale, to.TimeDo)
                                          .SetEase(to.Ease)
                                          .SetUpdate(true)
                                          .OnComplete([finish = std::move(finish)] {
                                              if (finish) finish();
                                          });
                     },
                     true)
                     .SetTarget(this);
}

void GraphicScale::KillAnimation() {
    doingTween.Kill();
}

void GraphicScale::ApplyConfigs(const ScaleConfigs& configs) {
    transform()->SetLocalScale(configs.Scale);
}

}  // namespace KilnExtension::Animation
