// Value tweens that only report their value, and eased values computed on demand.
#include "engine/tween/Virtual.h"

#include <utility>

#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Builds value tweens whose start is a captured constant and whose only output is a callback, and
// computes single eased values with no tween at all. The tween builders wrap `from` in a getter,
// pass onUpdate as the setter to detail::MakeValueTween and return its handle.
TweenHandle Virtual::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    return detail::MakeValueTween(std::function<float()>([from] { return from; }), std::move(onUpdate), to,
                                  duration);
}

TweenHandle Virtual::Int(int from, int to, float duration, std::function<void(int)> onUpdate) {
    return detail::MakeValueTween(std::function<int()>([from] { return from; }), std::move(onUpdate), to,
                                  duration);
}

// Inside this class the name Vector3 means this method, so the type has to be written
// engine::Vector3; the same goes for Color. `from` is captured by value, so the caller's object
// may be gone when the tween starts.
TweenHandle Virtual::Vector3(const engine::Vector3& from, const engine::Vector3& to, float duration,
                             std::function<void(engine::Vector3)> onUpdate) {
    return detail::MakeValueTween(std::function<engine::Vector3()>([from] { return from; }),
                                  std::move(onUpdate), to, duration);
}

TweenHandle Virtual::Color(const engine::Color& from, const engine::Color& to, float duration,
                           std::function<void(engine::Color)> onUpdate) {
    return detail::MakeValueTween(std::function<engine::Color()>([from] { return from; }),
                                  std::move(onUpdate), to, duration);
}

TweenHandle Virtual::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    return Tweens::DelayedCall(delay, std::move(callback), ignoreTimeScale);
}

// lifetimePercentage is not clamped here. Where the ease gives 0.5, going from 10 to 20 yields 15;
// an ease that overshoots 1 yields a value beyond `to`.
float Virtual::EasedValue(float from, float to, float lifetimePercentage, Ease ease) {
    return from + (to - from) * Easing::Evaluate(ease, lifetimePercentage);
}

engine::Vector3 Virtual::EasedValue(const engine::Vector3& from, const engine::Vector3& to,
                                    float lifetimePercentage, Ease ease) {
    return from + (to - from) * Easing::Evaluate(ease, lifetimePercentage);
}

}  // namespace engine
