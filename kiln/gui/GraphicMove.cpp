/*
 * Places a rectangle at one of two anchored positions, or plays a delayed move between them.
 * PlayAnimation puts the rectangle at the opposite position, then chains two steps through one
 * handle: a delayed call, and the tween which that call starts. The finish callback is moved along
 * the chain and runs when the tween completes.
 */
#include "kiln/gui/GraphicMove.h"

#include <utility>

#include "engine/tween/Tweens.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/RectTransform.h"

namespace KilnExtension::Animation {

void GraphicMove::Awake() {
    targetRef = engine::ObjectCast<engine::RectTransform>(transform());
}

engine::RectTransform* GraphicMove::target() const {
    return targetRef.get();
}

engine::RectTransform* GraphicMove::Target() {
    // A RectTransform may replace the Transform after Awake; look again when needed.
    if (!targetRef) targetRef = engine::ObjectCast<engine::RectTransform>(transform());
    return targetRef.get();
}

void GraphicMove::PlayAnimation(GraphicState state, std::function<void()> finish) {
    engine::RectTransform* rect = Target();
    if (!rect) {
        moveTween.Kill();
        if (finish) finish();
        return;
    }
    // Set before the delay, so the part waits at its starting place. With delayPlay 0.3 and TimeDo
    // 0.5 it stays there for 0.3 s and arrives 0.8 s after the call.
    rect->SetAnchoredPosition(GetOpositeConfigs(state).AnchorPosition);
    moveTween.Kill();
    // The delayed call dies with this component, so a destroyed screen never starts its move.
    moveTween = engine::Tweens::DelayedCall(
                    delayPlay,
                    [this, state, finish = std::move(finish)]() mutable {
                        // Looked up again because the rectangle found before the delay may be gone
                        // by now.
                        engine::RectTransform* r = Target();
                        if (!r) return;
                        // Read when the delay ends, so a position, duration or ease changed during
                        // the wait still takes effect.
                        const MoveConfigs& to = GetConfigs(state);
                        moveTween = engine::DOAnchorPos(r, to.AnchorPosition, to.TimeDo, false)
                                        .SetEase(to.Ease)
                                        .SetUpdate(true)
                                        .OnComplete([finish = std::move(finish)] {
                                            if (finish) finish();
                                        });
                    },
                    true)
                    .SetTarget(this);
}

void GraphicMove::KillAnimation() {
    moveTween.Kill();
}

void GraphicMove::ApplyConfigs(const MoveConfigs& configs) {
    if (engine::RectTransform* rect = Target()) rect->SetAnchoredPosition(configs.AnchorPosition);
}

}  // namespace KilnExtension::Animation
