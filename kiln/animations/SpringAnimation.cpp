/*
 * Plays one up-and-down scale sequence and reports its end through a callback. Stop completes the
 * sequence instead of killing it, so an interrupted spring still settles and reports.
 */
#include "kiln/animations/SpringAnimation.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KilnExtension::Animation {

void SpringAnimation::Play(std::function<void()> finish) {
    // A spring still running is finished here, so its callback runs before the new spring starts.
    Stop();
    transform()->SetLocalScale(originalScale);
    // One sequence for both steps, so completing it early also settles the way back down.
    animTween =
        engine::Tweens::Sequence()
            .Append(engine::DOScale(transform(), scaleUp, timeScaleUp).SetEase(engine::Ease::InOutSine))
            .Append(
                engine::DOScale(transform(), originalScale, timeScaleDown).SetEase(engine::Ease::InOutSine))
            .SetTarget(this)
            .SetUpdate(true)
            .OnComplete([finish = std::move(finish)] {
                if (finish) finish();
            });
}

void SpringAnimation::Stop() {
    animTween.Complete();
}

void SpringAnimation::SetUpScale(float scale) {
    // Call this at rest: in mid-spring the passing scale would become the resting one. From a
    // local scale of 2, a factor of 1.2 puts the top at 2.4.
    originalScale = transform()->localScale();
    scaleUp = originalScale * scale;
}

void SpringAnimation::Reflect(engine::Reflector& r) {
    SingleAnimation::Reflect(r);
    r.Field("timeScaleUp", timeScaleUp);
    r.Field("timeScaleDown", timeScaleDown);
    r.Field("originalScale", originalScale);
    r.Field("scaleUp", scaleUp);
}

}  // namespace KilnExtension::Animation
