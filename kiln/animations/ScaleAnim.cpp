/*
 * Runs an endless two-step scale sequence, held in one handle so that Play can restart it and Stop
 * can end it. Both put the object at originalScale, a configured value that is not read from the
 * transform.
 */
#include "kiln/animations/ScaleAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KilnExtension::Animation {

void ScaleAnim::Play() {
    // The old sequence must go before the reset, or it would go on writing the scale beside the
    // new one. With the default times a pulse takes 1 s.
    seq.Kill();
    transform()->SetLocalScale(originalScale);
    seq = engine::Tweens::Sequence()
              .Append(engine::DOScale(transform(), targetScale, time).SetEase(engine::Ease::InOutSine))
              .Append(engine::DOScale(transform(), originalScale, time2).SetEase(engine::Ease::InOutSine))
              .SetTarget(this)
              .SetLoops(-1)
              .SetUpdate(true);
}

void ScaleAnim::Stop() {
    seq.Kill();
    transform()->SetLocalScale(originalScale);
}

void ScaleAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("originalScale", originalScale);
    r.Field("targetScale", targetScale);
    r.Field("time", time);
    r.Field("time2", time2);
}

}  // namespace KilnExtension::Animation
