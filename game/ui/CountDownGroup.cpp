/*
 * One tween drives both displays: CountDown replaces the running one and hands its values to Show,
 * and OnDestroy ends it. Show divides by its time argument, which must therefore not be 0.
 */
#include "game/ui/CountDownGroup.h"

#include <cmath>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void CountDownGroup::CountDown(float time) {
    if (engine::Image* image = progressImage.get()) image->SetFillAmount(1);
    tween.Kill(false);
    // Written as a negation so that NaN ends here too; passing 1 as the time avoids dividing by
    // zero.
    if (!(time > 0)) {
        Show(0, 1);
        return;
    }
    Show(time, time);
    tween = engine::Tweens::To([time] { return time; },
                               [self = engine::Ref<CountDownGroup>(this), time](float v) {
                                   if (self) self->Show(v, time);
                               },
                               0.0f, time)
                .SetEase(engine::Ease::Linear)
                .SetTarget(this);
}

void CountDownGroup::Show(float value, float time) {
    // With 3.7 s left of 10, the text reads 3 and the fill is 0.37.
    if (engine::Text* text = timeText.get())
        text->SetText(std::to_string(static_cast<int>(std::floor(value))));
    if (engine::Image* image = progressImage.get()) image->SetFillAmount(value / time);
}

void CountDownGroup::OnDestroy() {
    tween.Kill(false);
}

void CountDownGroup::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("progressImage", progressImage);
    r.Field("timeText", timeText);
}
