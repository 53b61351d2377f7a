// Internal to engine/tween: the tweener of a plain value read and written through two functions,
// and the empty tweener behind delayed calls.
#pragma once

#include <cmath>
#include <functional>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

// Tweens a plain value through a getter and a setter. Startup reads the start and works out the
// change to the end, then Apply writes start plus change times progress, rounded per component
// when snapping is on. The empty tweener lets time pass without writing anything.
inline float Snap(float v) {
    return std::round(v);
}
inline Vector2 Snap(const Vector2& v) {
    return {std::round(v.x), std::round(v.y)};
}
inline Vector3 Snap(const Vector3& v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
inline Vector4 Snap(const Vector4& v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
}
inline Color Snap(const Color& c) {
    // Left unrounded: a channel of 0.4 would become 0.
    return c;
}

template <class T>
class ValueTweener final : public Pooled<ValueTweener<T>> {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T startValue{};
    T endValue{};
    T changeValue{};
    bool snapping = false;

    void ReleaseResources() override {
        TweenCore::ReleaseResources();
        getter = nullptr;
        setter = nullptr;
        // InitFromDefaults belongs to TweenCore and cannot reset this field, so a reused object
        // would keep it.
        snapping = false;
    }

protected:
    void Startup() override {
        startValue = getter ? getter() : T{};
        // A relative end of 5 from a start of 3 becomes 8.
        if (this->relative) endValue = startValue + endValue;
        changeValue = endValue - startValue;
    }

    void Apply(float eased, int loopIndex) override {
        if (!setter) return;
        // Whole loops add whole changes: start 10, change 4, loop 2 at 0.5 gives 10 + 4 * 2.5 =
        // 20.
        const float k = eased + static_cast<float>(loopIndex);
        if constexpr (std::is_same_v<T, int>) {
            // Rounds to nearest, halves away from zero, so 2.5 is written as 3.
            setter(static_cast<int>(std::lround(startValue + static_cast<double>(changeValue) * k)));
        } else {
            T v = startValue + changeValue * k;
            setter(snapping ? Snap(v) : v);
        }
    }
};

// No value: only time passes (delayed calls, whose action is onFinish).
class EmptyTweener final : public Pooled<EmptyTweener> {
protected:
    void Startup() override {}
    void Apply(float, int) override {}
};

}  // namespace engine::detail
