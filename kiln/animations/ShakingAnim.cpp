/*
 * Loops a position shake and remembers the local position found in Awake, so that Stop can put the
 * object back.
 */
#include "kiln/animations/ShakingAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace KilnExtension::Animation {

void ShakingAnim::Awake() {
    rootPosition = transform()->localPosition();
}

void ShakingAnim::Play() {
    shake.Kill();
    shake = engine::DOShakePosition(transform(), timeDo, strength, 10, 90, false, true)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1);
}

void ShakingAnim::Stop() {
    // Killed first, so the shake cannot overwrite the restored position. An object moved since
    // Awake also returns to rootPosition.
    shake.Kill();
    transform()->SetLocalPosition(rootPosition);
}

void ShakingAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("timeDo", timeDo);
    r.Field("strength", strength);
}

}  // namespace KilnExtension::Animation
