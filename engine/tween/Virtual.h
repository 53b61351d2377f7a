// Tweens of values that live nowhere but in a callback, and eased values computed by hand.
#pragma once

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Virtual {
public:
    // Calls onUpdate with the value going from `from` to `to` over `duration` seconds (game
    // time; SetUpdate(true) for real time), at every update including the first.
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate);
    static TweenHandle Int(int from, int to, float duration, std::function<void(int)> onUpdate);
    static TweenHandle Vector3(const engine::Vector3& from, const engine::Vector3& to, float duration,
                               std::function<void(engine::Vector3)> onUpdate);
    static TweenHandle Color(const engine::Color& from, const engine::Color& to, float duration,
                             std::function<void(engine::Color)> onUpdate);
    // As Tweens::DelayedCall.
    static TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

    // The value between from and to at `lifetimePercentage` (0..1) of the way, eased.
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease);
    static engine::Vector3 EasedValue(const engine::Vector3& from, const engine::Vector3& to,
                                      float lifetimePercentage, Ease ease);
};

}  // namespace engine
