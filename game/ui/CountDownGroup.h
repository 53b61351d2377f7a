// A countdown drawn as a fill image and whole seconds, run in game time (it stands still while
// the game is paused).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CountDownGroup : public engine::Behaviour {
public:
    engine::Ref<engine::Image> progressImage;  // filled from 1 down to 0
    engine::Ref<engine::Text> timeText;        // the seconds left, rounded down
    engine::TweenHandle tween;                 // the running countdown, or none

    // Restarts the countdown from `time` [s] to 0, linearly; the previous one stops where it is.
    // A time <= 0 shows 0 and an empty fill at once.
    void CountDown(float time);

    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Show(float value, float time);
};
