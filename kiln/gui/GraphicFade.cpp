/*
 * Sets a canvas group's alpha at once through ApplyConfigs, or tweens it through PlayAnimation
 * from the opposite look to the requested one. A single handle holds the current fade, so a new
 * play or KillAnimation acts on the one before it. The group is looked up again whenever the kept
 * reference is empty.
 */
#include "kiln/gui/GraphicFade.h"

#include <utility>

#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/CanvasGroup.h"

namespace KilnExtension::Animation {

GraphicFade::GraphicFade() {
    hiddenConfigs.Alpha = 0;
}

void GraphicFade::Awake() {
    groupRef = GetComponent<engine::CanvasGroup>();
}

engine::CanvasGroup* GraphicFade::group() const {
    return groupRef.get();
}

engine::CanvasGroup* GraphicFade::Group() {
    if (!groupRef) groupRef = GetComponent<engine::CanvasGroup>();
    return groupRef.get();
}

void GraphicFade::PlayAnimation(GraphicState state, std::function<void()> finish) {
    doingTween.Kill();
    engine::CanvasGroup* g = Group();
    if (!g) {
        // Nothing to fade: report at once so the screen is not held open.
        if (finish) finish();
        return;
    }
    const GraphicFadeConfig& to = GetConfigs(state);
    // Jumps to the opposite look first: with alphas 1 and 0, showing restarts from 0 even if an
    // interrupted fade stood at 0.6.
    g->SetAlpha(GetOpositeConfigs(state).Alpha);
    doingTween = engine::DOFade(g, to.Alpha, to.TimeDo)
                     .SetEase(to.Ease)
                     .SetUpdate(true)
                     .OnComplete([finish = std::move(finish)] {
                         if (finish) finish();
                     });
}

void GraphicFade::KillAnimation() {
    doingTween.Kill();
}

void GraphicFade::ApplyConfigs(const GraphicFadeConfig& configs) {
    if (engine::CanvasGroup* g = Group()) g->SetAlpha(configs.Alpha);
}

}  // namespace KilnExtension::Animation
