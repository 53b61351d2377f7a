/*
 * Moves an object back and forth between two points until it is stopped. Play() ends any earlier
 * run and starts IEMove(), which awaits IEMoveTo() for a leg and IEWait() for the delay and the
 * stays. The end points are fixed once per play, while leg and stay times are asked for again in
 * each round through virtual getters, so a change to them shows from the next leg or stay.
 */
#include "kiln/animations/YoYoAnimation.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace KilnExtension::Animation {

std::pair<engine::Vector3, engine::Vector3> YoYoAnimation::EndPoints(const engine::Vector3& origin,
                                                                     float distance, AnimAxis axis,
                                                                     AnimPivot pivot, bool reverse) {
    engine::Vector3 dir = axis == AnimAxis::X   ? engine::Vector3::right()
                          : axis == AnimAxis::Z ? engine::Vector3::forward()
                                                : engine::Vector3::up();
    // With distance 0.1 on Y and an origin at y = 2, Center gives 1.95 and 2.05, Negative 1.9 and
    // 2, and the default 2 and 2.1. A reverse play swaps the two.
    engine::Vector3 offset = dir * distance;
    std::pair<engine::Vector3, engine::Vector3> points;
    switch (pivot) {
        case AnimPivot::Center:
            points = {origin - offset * 0.5f, origin + offset * 0.5f};
            break;
        case AnimPivot::Negative:
            points = {origin - offset, origin};
            break;
        default:
            points = {origin, origin + offset};
            break;
    }
    if (reverse) std::swap(points.first, points.second);
    return points;
}

std::pair<engine::Vector3, engine::Vector3> YoYoAnimation::CurrentEndPoints() const {
    return EndPoints(transform()->localPosition(), distance, axis, pivot, reverse);
}

void YoYoAnimation::Play() {
    Stop();
    routine = StartRoutine(IEMove());
}

// The tween runs apart from the routine that awaits it, so both must be ended: stopping just the
// routine would let the object glide on to the end of its leg.
void YoYoAnimation::Stop() {
    moveTween.Kill();
    StopRoutine(routine);
}

engine::Routine YoYoAnimation::IEWait(float seconds) {
    if (alwayUpdate)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
}

engine::Routine YoYoAnimation::IEMoveTo(engine::Vector3 point, float duration) {
    moveTween = engine::DOLocalMove(transform(), point, duration).SetEase(ease).SetUpdate(alwayUpdate);
    // Checked once per frame, so a leg never ends before its tween does.
    co_await engine::WaitWhile([this] { return moveTween.IsActive(); });
}

engine::Routine YoYoAnimation::IEMove() {
    // Must be read before the object is moved, as the points derive from the local position that
    // the next step overwrites.
    const auto [point0, point1] = CurrentEndPoints();
    transform()->SetLocalPosition(point0);
    co_await IEWait(timeDelay);
    for (;;) {
        co_await IEMoveTo(point1, LegTime1());
        if (useStay) co_await IEWait(LegStay1());
        co_await IEMoveTo(point0, LegTime2());
        if (useStay) co_await IEWait(LegStay2());
    }
}

void YoYoAnimation::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("reverse", reverse);
    r.Field("distance", distance);
    r.Field("timeDo1", timeDo1);
    r.Field("timeDo2", timeDo2);
    r.Field("timeDelay", timeDelay);
    r.Field("useStay", useStay);
    r.Field("timeStay1", timeStay1);
    r.Field("timeStay2", timeStay2);
    r.Field("ease", ease);
    r.Field("axis", axis);
    r.Field("pivot", pivot);
    r.Field("alwayUpdate", alwayUpdate);
}

}  // namespace KilnExtension::Animation
