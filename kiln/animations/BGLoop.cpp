/*
 * Starts one endless tween in Start and keeps its handle so that OnDestroy can end it.
 */
#include "kiln/animations/BGLoop.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/RectTransform.h"

namespace KilnExtension::Animation {

void BGLoop::Start() {
    engine::RectTransform* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The height is read once, here. From y 0 with a height of 1280 the rectangle moves to -1280,
    // then jumps back to 0; linear easing keeps the speed even across the jump.
    move = engine::DOAnchorPos(rect, {0, -rect->rect().height}, timeMove)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Restart)
               .SetUpdate(true);
}

void BGLoop::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("timeMove", timeMove);
}

}  // namespace KilnExtension::Animation
