#include "kiln/animations/ColoringAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/Graphic.h"

namespace KilnExtension::Animation {

std::string ColoringAnim::TweenId() const {
    return "ColoringAnim" + std::to_string(GetInstanceID());
}

void ColoringAnim::Awake() {
    graphic = gameObject()->GetComponent<engine::Graphic>();
}

void ColoringAnim::Play() {
    Stop();
    routine = StartRoutine(IEColor());
}

void ColoringAnim::Stop() {
    engine::Tweens::Kill(TweenId());
    StopRoutine(routine);
}

engine::Routine ColoringAnim::IEColor() {
    // Nothing to colour, or nothing to cycle through: ending here keeps the loop from spinning.
    if (!graphic || colors.empty()) co_return;
    const std::string id = TweenId();
    for (;;) {
        for (const engine::Color& color : colors) {
            engine::TweenHandle tween = engine::DOColor(graphic.get(), color, timeDo).SetEase(ease).SetId(id);
            // A named wait: see tools/check_co_await_lambdas.py for why not a temporary.
            engine::WaitWhile running([tween] { return tween.IsActive(); });
            co_await running;
        }
    }
}

void ColoringAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("timeDo", timeDo);
    r.Field("ease", ease);
    r.Field("colors", colors);
}

}  // namespace KilnExtension::Animation
