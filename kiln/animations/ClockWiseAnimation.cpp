/*
 * Builds a looping two-leg rotation sequence in Play and ends it in Stop, both through the one
 * handle seq.
 */
#include "kiln/animations/ClockWiseAnimation.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KilnExtension::Animation {

void ClockWiseAnimation::Play() {
    // Calling Play again replaces the old sequence; two at once would both write the rotation.
    seq.Kill();
    transform()->SetLocalEulerAngles(startAngle);
    // The second leg ends at startAngle, so the loop restarts without a jump. With the defaults
    // one round is -15 to 15 and back in 1 s.
    seq = engine::Tweens::Sequence()
              .Append(engine::DOLocalRotate(transform(), endAngle, timeDo).SetEase(ease))
              .Append(engine::DOLocalRotate(transform(), startAngle, timeDo).SetEase(ease))
              .SetTarget(this)
              .SetLoops(-1)
              .SetUpdate(true);
}

void ClockWiseAnimation::Stop() {
    seq.Kill();
    // Only z is reset; x and y stay where the swing left them.
    engine::Vector3 angles = transform()->localEulerAngles();
    angles.z = rootAngle;
    transform()->SetLocalEulerAngles(angles);
}

void ClockWiseAnimation::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("timeDo", timeDo);
    r.Field("startAngle", startAngle);
    r.Field("endAngle", endAngle);
    r.Field("ease", ease);
    r.Field("rootAngle", rootAngle);
}

}  // namespace KilnExtension::Animation
