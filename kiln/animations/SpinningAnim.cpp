/*
 * Repeats a full-turn rotation tween on the chosen axes. Awake stores the resting rotation, and
 * Stop, which Play also calls first, returns to it, so each spin begins from the same pose.
 */
#include "kiln/animations/SpinningAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace KilnExtension::Animation {

void SpinningAnim::Awake() {
    rootRotation = transform()->localRotation();
}

void SpinningAnim::Play() {
    Stop();
    // A reverse flag counts only if its axis spins: spinZ with reverseZ gives (0, 0, -360). With
    // one axis, a whole turn ends where it began, so the linear loop shows no seam; the default 5
    // s means 72 degrees per second.
    engine::Vector3 turn{spinX ? (reverseX ? -360.0f : 360.0f) : 0.0f,
                         spinY ? (reverseY ? -360.0f : 360.0f) : 0.0f,
                         spinZ ? (reverseZ ? -360.0f : 360.0f) : 0.0f};
    spin = engine::DOLocalRotate(transform(), turn, timeDo, engine::RotateMode::LocalAxisAdd)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1)
               .SetUpdate(alwayUpdate);
}

void SpinningAnim::Stop() {
    spin.Kill();
    transform()->SetLocalRotation(rootRotation);
}

void SpinningAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("spinX", spinX);
    r.Field("spinY", spinY);
    r.Field("spinZ", spinZ);
    r.Field("reverseX", reverseX);
    r.Field("reverseY", reverseY);
    r.Field("reverseZ", reverseZ);
    r.Field("alwayUpdate", alwayUpdate);
    r.Field("timeDo", timeDo);
}

}  // namespace KilnExtension::Animation
