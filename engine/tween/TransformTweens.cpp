// Transform shortcuts and the rotation, jump, punch, shake and path tweeners behind them.
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/tween/detail/TransformTweeners.h"
#include "engine/tween/detail/ValueTweener.h"

namespace engine {

namespace detail {

namespace {

// Builds tweens that move, turn, scale, shake or lead a transform along a path. Each public DO
// function passes its arguments to a maker, which takes a tweener from the TweenManager, fills it
// in and returns a handle, or an empty handle for a null target. Startup then captures the
// transform's current state and derives what the motion needs, and Apply computes a pose from that
// state and the eased progress, so Startup has to come first. Plain moves and scales use the
// generic ValueTweener with a getter and setter instead. ReleaseResources drops the transform and
// the per-tween data.
Vector3 SnapIf(bool snapping, const Vector3& v) {
    return snapping ? Snap(v) : v;
}

}  // namespace

// --- Rotation ------------------------------------------------------------------------------

engine::Quaternion RotationTweener::Read() const {
    return local ? transform->localRotation() : transform->rotation();
}

void RotationTweener::Write(const engine::Quaternion& q) const {
    if (local)
        transform->SetLocalRotation(q);
    else
        transform->SetRotation(q);
}

// Reads the start pose when the tween begins, not when it is created, and reduces each kind of
// rotation to what Apply needs: an Euler change or a target quaternion.
void RotationTweener::Startup() {
    startRotation = Read();
    startEuler = startRotation.eulerAngles();
    switch (kind) {
        case Kind::Euler: {
            const Vector3 end = relative ? startEuler + endEuler : endEuler;
            switch (mode) {
                case RotateMode::Fast:
                    // Each axis takes the shorter way round: from 350 to 10 turns +20, not -340. A
                    // relative turn is shortened too, so +270 from 0 becomes -90.
                    changeEuler = {Mathf::DeltaAngle(startEuler.x, end.x),
                                   Mathf::DeltaAngle(startEuler.y, end.y),
                                   Mathf::DeltaAngle(startEuler.z, end.z)};
                    break;
                case RotateMode::FastBeyond360:
                    // The plain difference keeps full turns: from 10 to 370 is one whole
                    // revolution.
                    changeEuler = end - startEuler;
                    break;
                case RotateMode::WorldAxisAdd:
                    // About world axes whatever the space asked for, so the start is the world one.
                    startRotation = transform->rotation();
                    // Already an amount to add, so `relative` makes no difference in either
                    // AxisAdd mode.
                    changeEuler = endEuler;
                    break;
                case RotateMode::LocalAxisAdd:
                    changeEuler = endEuler;
                    break;
            }
            break;
        }
        case Kind::Quaternion:
            // Multiplying on the right applies the relative turn about the object's own axes as
            // they stand at the start.
            targetRotation = relative ? startRotation * endRotation : endRotation;
            break;
        case Kind::LookAt: {
            // The direction is worked out once, here; an object that moves during the tween still
            // turns to the rotation found at its start.
            Vector3 dir = towards - transform->position();
            // Flattening the direction leaves a turn about the vertical only, with no tilt up or
            // down.
            if (constraint == AxisConstraint::Y) dir.y = 0;
            // A target closer than about 1e-6 units, or straight above or below under the Y
            // constraint, gives no usable direction, so the start rotation is kept.
            targetRotation =
                dir.sqrMagnitude() > 1e-12f ? engine::Quaternion::LookRotation(dir, up) : startRotation;
            if (constraint == AxisConstraint::X || constraint == AxisConstraint::Z) {
                const Vector3 look = targetRotation.eulerAngles();
                // For X or Z only that one angle comes from the look rotation; the other two stay
                // as they were at the start.
                Vector3 kept = startEuler;
                if (constraint == AxisConstraint::X)
                    kept.x = look.x;
                else
                    kept.z = look.z;
                targetRotation = engine::Quaternion::Euler(kept);
            }
            break;
        }
    }
}

void RotationTweener::Apply(float eased, int loopIndex) {
    // Each count of loopIndex adds one whole change: eased 0.25 with loopIndex 2 turns 2.25 times
    // changeEuler. The quaternion kinds below use eased alone and so do not build up over loops.
    const float k = eased + static_cast<float>(loopIndex);
    switch (kind) {
        case Kind::Euler:
            switch (mode) {
                case RotateMode::Fast:
                case RotateMode::FastBeyond360:
                    Write(engine::Quaternion::Euler(startEuler + changeEuler * k));
                    return;
                case RotateMode::LocalAxisAdd:
                    // The order of the product decides the axes: the added turn on the right acts
                    // about the object's own axes, on the left about the world's.
                    Write(startRotation * engine::Quaternion::Euler(changeEuler * k));
                    return;
                case RotateMode::WorldAxisAdd:
                    // Written as a world rotation directly, bypassing Write, to match the world
                    // start taken in Startup even for a tween made as local.
                    transform->SetRotation(engine::Quaternion::Euler(changeEuler * k) * startRotation);
                    return;
            }
            return;
        case Kind::Quaternion:
        case Kind::LookAt:
            // Unclamped, so Back and Elastic curves can swing past the target and return.
            Write(engine::Quaternion::SlerpUnclamped(startRotation, targetRotation, eased));
            return;
    }
}

// `up` and `constraint` are set only by DOLookAt among the makers, so they go back to neutral
// values here instead of lingering in the tweener.
void RotationTweener::ReleaseResources() {
    TweenerCore::ReleaseResources();
    transform = nullptr;
    up = Vector3::up();
    constraint = AxisConstraint::None;
}

// --- Jump ----------------------------------------------------------------------------------

void JumpTweener::Startup() {
    startValue = local ? transform->localPosition() : transform->position();
    // endValue is an offset before this line and a position after it, in the same space as
    // startValue.
    if (relative) endValue = startValue + endValue;
    changeValue = endValue - startValue;
}

// Adds the hop height to straight-line travel. The same eased value drives both, so the ease
// shapes the hops as well as the path.
void JumpTweener::Apply(float eased, int loopIndex) {
    Vector3 p = startValue + changeValue * (eased + static_cast<float>(loopIndex));
    // One parabola per hop, 0 at both ends and jumpPower at its middle.
    const float u = eased * static_cast<float>(numJumps);
    // With two jumps, eased 0.25 gives f = 0.5, the top of the first hop, and eased 0.5 gives f =
    // 0, the landing between them. floor also keeps f within [0, 1) when an ease dips below 0.
    const float f = u - std::floor(u);
    p.y += jumpPower * 4.0f * f * (1.0f - f);
    // Snapping comes after the arc is added, so the height is snapped along with the rest.
    p = SnapIf(snapping, p);
    if (local)
        transform->SetLocalPosition(p);
    else
        transform->SetPosition(p);
}

void JumpTweener::ReleaseResources() {
    TweenerCore::ReleaseResources();
    transform = nullptr;
}

// --- Punch and shake -----------------------------------------------------------------------

void VibrationTweener::Startup() {
    switch (property) {
        case Property::Position:
            startValue = transform->localPosition();
            break;
        case Property::Scale:
            startValue = transform->localScale();
            break;
        case Property::Rotation:
            startRotation = transform->localRotation();
            break;
    }
    if (mode != Mode::Shake) return;
    // For a shake, vibrato counts swings per second: 10 over 0.5 s makes 5 segments. At least two
    // are needed to have one point between the two resting ends.
    const int segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    // One point more than segments. The first and last stay zero, so the shake leaves from the
    // start value and comes back to it.
    points.assign(static_cast<std::size_t>(segments) + 1, Vector3::zero());
    const float turn = std::clamp(randomness, 0.0f, 180.0f);
    Vector3 dir = Random::onUnitSphere();
    for (int i = 1; i < segments; ++i) {
        if (i > 1) {
            // Roughly back the way it came, within `randomness` degrees.
            const Vector3 back = -dir;
            Vector3 axis = Vector3::Cross(back, Random::onUnitSphere());
            // If the random vector happens to lie along `back`, the cross product vanishes and
            // gives no axis. World up then serves, unless `back` is itself nearly vertical, in
            // which case right does.
            if (axis.sqrMagnitude() < 1e-8f)
                axis = Vector3::Cross(back, std::fabs(back.y) < 0.9f ? Vector3::up() : Vector3::right());
            dir = engine::Quaternion::AngleAxis(Random::Range(-turn, turn), axis) * back;
        }
        // With 5 segments the inner points are scaled by 0.8, 0.6, 0.4 and 0.2.
        const float k = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
        // `dir` has unit length, so strength sets the reach of each axis separately; a zero
        // component keeps that axis still.
        points[static_cast<std::size_t>(i)] = Vector3::Scale(dir, strength) * k;
    }
}

// Gives the displacement from the start value, zero at both ends. Clamping t means an overshooting
// ease cannot carry a shake beyond its points.
Vector3 VibrationTweener::Offset(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (mode == Mode::Punch) {
        // For a punch, vibrato counts full waves over the whole duration, not per second as in a
        // shake.
        float wave = std::sin(2.0f * Mathf::PI * static_cast<float>(std::max(1, vibrato)) * t);
        // Elasticity scales only the swing against the punch: 0 removes it, 1 makes it as strong
        // as the forward swing.
        if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
        // Fades in a straight line. With one wave and elasticity 0.5, t = 0.25 gives 0.75 of
        // strength and t = 0.75 gives -0.125.
        return strength * (wave * (1.0f - t));
    }
    const int segments = static_cast<int>(points.size()) - 1;
    // Without points there is no segment to interpolate, so nothing moves.
    if (segments < 1) return Vector3::zero();
    const float x = t * static_cast<float>(segments);
    // At t = 1, x equals the segment count; the limit keeps points[at + 1] inside the array and
    // leaves a fraction of 1, the last point. With 5 segments, t = 0.5 falls halfway between
    // points 2 and 3.
    const int i = std::min(static_cast<int>(x), segments - 1);
    const auto at = static_cast<std::size_t>(i);
    return Vector3::LerpUnclamped(points[at], points[at + 1], x - static_cast<float>(i));
}

void VibrationTweener::Apply(float eased, int) {
    // The offset is added to the captured start, not to the current value, so steps do not build
    // up drift. It also overwrites whatever else changed that property since the last step.
    const Vector3 offset = Offset(eased);
    switch (property) {
        case Property::Position:
            transform->SetLocalPosition(SnapIf(snapping, startValue + offset));
            break;
        case Property::Scale:
            transform->SetLocalScale(startValue + offset);
            break;
        case Property::Rotation:
            // Here the offset is read as Euler degrees, turned about the axes of the start
            // rotation.
            transform->SetLocalRotation(startRotation * engine::Quaternion::Euler(offset));
            break;
    }
}

void VibrationTweener::ReleaseResources() {
    TweenerCore::ReleaseResources();
    transform = nullptr;
    points.clear();
}

// --- Path ----------------------------------------------------------------------------------

void PathTweener::SetLookAhead(float value) {
    look = Look::Ahead;
    lookAhead = std::clamp(value, 0.0001f, 1.0f);
}

void PathTweener::SetLookAtPoint(const Vector3& point) {
    look = Look::Point;
    lookPoint = point;
}

// Gives the point at parameter u of one segment, on a straight line or a Catmull-Rom curve. The
// curve passes through its points: u = 0 gives p1 and u = 1 gives p2. `segment` must have a point
// after it, so it runs from 0 to points.size() - 2.
Vector3 PathTweener::Evaluate(int segment, float u) const {
    const int last = static_cast<int>(points.size()) - 1;
    const Vector3& p1 = points[static_cast<std::size_t>(segment)];
    const Vector3& p2 = points[static_cast<std::size_t>(segment + 1)];
    if (pathType == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    // The missing neighbours at the ends are mirrored, so the curve leaves and arrives straight.
    const Vector3 p0 = segment > 0 ? points[static_cast<std::size_t>(segment - 1)] : p1 * 2.0f - p2;
    const Vector3 p3 = segment + 2 <= last ? points[static_cast<std::size_t>(segment + 2)] : p2 * 2.0f - p1;
    const float u2 = u * u, u3 = u2 * u;
    // Evenly spaced points give even motion: for 0, 10, 20, 30 the squared and cubed terms cancel,
    // and u = 0.5 gives 15.
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

// Builds the point list and a table of running path lengths, which PointAt uses to turn a share of
// the distance into a place on a curve.
void PathTweener::Startup() {
    const Vector3 start = local ? transform->localPosition() : transform->position();
    points.clear();
    points.push_back(start);
    // The current position becomes the first point. Relative waypoints are all offsets from it,
    // not from the waypoint before.
    for (const Vector3& w : waypoints) points.push_back(relative ? start + w : w);
    // Curved segments are measured in four samples per unit of resolution: at the usual
    // resolution of 10 the speed then stays within about 5 % of constant.
    steps = pathType == PathType::Linear ? 1 : 4 * std::max(1, resolution);
    distances.clear();
    // The table ends up with segments * steps + 1 entries, and entry s * steps is the length at
    // the start of segment s. PointAt relies on this layout: three curved segments at resolution
    // 10 give 121 entries.
    distances.push_back(0);
    const int segments = static_cast<int>(points.size()) - 1;
    Vector3 prev = start;
    for (int s = 0; s < segments; ++s) {
        for (int j = 1; j <= steps; ++j) {
            const Vector3 p = Evaluate(s, static_cast<float>(j) / static_cast<float>(steps));
            distances.push_back(distances.back() + Vector3::Distance(prev, p));
            prev = p;
        }
    }
    totalLength = distances.back();
}

Vector3 PathTweener::PointAt(float t) const {
    // No waypoints, or all of them at the start, leave no length to divide by; the last point is
    // returned instead.
    if (points.size() < 2 || !(totalLength > 0)) return points.empty() ? Vector3::zero() : points.back();
    // Progress outside [0, 1] is held at the ends, so an overshooting ease waits there instead of
    // leaving the path.
    const float d = std::clamp(t, 0.0f, 1.0f) * totalLength;
    // The sample span holding distance d, then the curve parameter within it; constant speed
    // along the path up to the measuring resolution.
    auto it = std::upper_bound(distances.begin(), distances.end(), d);
    // The entry before the first one greater than d is the last one not beyond it. Repeated
    // distances from coinciding points are thereby skipped in favour of the span that really has
    // length.
    std::size_t idx = it == distances.begin() ? 0 : static_cast<std::size_t>(it - distances.begin()) - 1;
    // At the very end the search gives the last entry, which begins no span; stepping back one
    // makes f = 1 and so lands on the final point.
    idx = std::min(idx, distances.size() - 2);
    const float span = distances[idx + 1] - distances[idx];
    const float f = span > 0 ? std::clamp((d - distances[idx]) / span, 0.0f, 1.0f) : 0.0f;
    const int sample = static_cast<int>(idx);
    const int segment = sample / steps;
    // With 40 steps, sample 85 and f = 0.5 fall in segment 2 at u = 5.5 / 40 = 0.1375.
    const float u = (static_cast<float>(sample % steps) + f) / static_cast<float>(steps);
    return Evaluate(segment, u);
}

// Turns the transform along the path or towards a fixed point. Apply must have moved it already,
// since the point case reads the position back.
void PathTweener::Orient(float eased, const Vector3& position) {
    Vector3 dir;
    bool world = !local;
    if (look == Look::Point) {
        dir = lookPoint - transform->position();
        // lookPoint is compared with a world position, so the rotation is written in world space
        // even on a local path. Looking ahead compares points of the path's own space and writes
        // in that space.
        world = true;
    } else {
        const float ahead = eased + lookAhead;
        // Near the end there is nothing ahead, so the heading comes from a point behind: at eased
        // 0.98 with lookAhead 0.05 it runs from the point at 0.93 to the current one.
        dir =
            ahead <= 1.0f ? PointAt(ahead) - position : position - PointAt(std::max(0.0f, eased - lookAhead));
    }
    engine::Quaternion q;
    switch (pathMode) {
        case PathMode::Ignore:
            return;
        case PathMode::Full3D:
            // Too short a direction has no heading; returning leaves the rotation of the previous
            // step, which avoids a sudden flip.
            if (dir.sqrMagnitude() < 1e-12f) return;
            q = engine::Quaternion::LookRotation(dir, Vector3::up());
            break;
        case PathMode::TopDown2D:
            dir.y = 0;
            if (dir.sqrMagnitude() < 1e-12f) return;
            q = engine::Quaternion::LookRotation(dir, Vector3::up());
            break;
        case PathMode::Sidescroller2D:
            dir.z = 0;
            if (dir.sqrMagnitude() < 1e-12f) return;
            // Turns about z alone so that the object's x axis follows the path: a direction of (1,
            // 1) gives 45 degrees.
            q = engine::Quaternion::Euler(0, 0, std::atan2(dir.y, dir.x) * Mathf::Rad2Deg);
            break;
    }
    if (world)
        transform->SetRotation(q);
    else
        transform->SetLocalRotation(q);
}

// The loop index is ignored, so a further loop covers the same path and does not continue from its
// end.
void PathTweener::Apply(float eased, int) {
    const Vector3 p = PointAt(eased);
    if (local)
        transform->SetLocalPosition(p);
    else
        transform->SetPosition(p);
    if (look != Look::None) Orient(std::clamp(eased, 0.0f, 1.0f), p);
}

void PathTweener::ReleaseResources() {
    TweenerCore::ReleaseResources();
    transform = nullptr;
    // The path maker does not set `look`, so it must be cleared here for the next use to begin
    // without orientation.
    look = Look::None;
    waypoints.clear();
    points.clear();
    distances.clear();
    totalLength = 0;
}

// --- Makers --------------------------------------------------------------------------------

namespace {

// The shared part of every maker. The target must not be null, because its life is read here;
// callers check first. The tweener joins the manager before its own fields are filled, so a maker
// has to set those straight afterwards.
template <class T>
T* Make(Transform* target, float duration) {
    TweenManager& m = TweenManager::Get();
    T* t = m.Acquire<T>();
    // Negative and NaN durations become 0.
    t->duration = duration > 0 ? duration : 0;
    t->target = target;
    t->targetLife = target->Life();
    m.Add(t);
    return t;
}

template <class T, class Get, class Set>
TweenHandle MakeValue(Transform* target, Get get, Set set, const T& endValue, float duration, bool snapping) {
    if (!target) return {};
    auto* t = Make<ValueTweener<T>>(target, duration);
    // The target is bound into both functions, so the value tweener needs to know nothing about
    // transforms.
    t->getter = [target, get] { return get(target); };
    t->setter = [target, set](T v) { set(target, v); };
    t->endValue = endValue;
    t->snapping = snapping;
    return TweenHandle(t);
}

// One axis of a vector property; the other axes are read afresh at every step.
template <int Axis, class Get, class Set>
TweenHandle MakeAxis(Transform* target, Get get, Set set, float endValue, float duration, bool snapping) {
    // A null target is turned away by MakeValue; the functions passed here run only later, when
    // the tween reads or writes.
    return MakeValue<float>(
        target, [get](Transform* tr) { return get(tr)[Axis]; },
        [get, set](Transform* tr, float v) {
            // Because only one component is replaced, an X tween and a Y tween on the same
            // transform can run side by side without undoing each other.
            Vector3 p = get(tr);
            p[Axis] = v;
            set(tr, p);
        },
        endValue, duration, snapping);
}

// Getters and setters are used in pairs of the same space; mixing them would read a start in one
// space and write it in another.
constexpr auto kPos = [](Transform* t) { return t->position(); };
constexpr auto kSetPos = [](Transform* t, const Vector3& v) { t->SetPosition(v); };
constexpr auto kLocalPos = [](Transform* t) { return t->localPosition(); };
constexpr auto kSetLocalPos = [](Transform* t, const Vector3& v) { t->SetLocalPosition(v); };
constexpr auto kScale = [](Transform* t) { return t->localScale(); };
constexpr auto kSetScale = [](Transform* t, const Vector3& v) { t->SetLocalScale(v); };

// Leaves the end value to the caller, since each rotation kind keeps its own in a different field.
TweenHandle MakeRotation(Transform* target, RotationTweener::Kind kind, bool local, float duration) {
    if (!target) return {};
    auto* t = Make<RotationTweener>(target, duration);
    t->transform = target;
    t->kind = kind;
    t->local = local;
    return TweenHandle(t);
}

TweenHandle MakeJump(Transform* target, bool local, const Vector3& endValue, float jumpPower, int numJumps,
                     float duration, bool snapping) {
    if (!target) return {};
    auto* t = Make<JumpTweener>(target, duration);
    t->transform = target;
    t->local = local;
    t->endValue = endValue;
    t->jumpPower = jumpPower;
    // With 0 jumps the hop phase in Apply would stay at 0 and the object would slide without
    // leaving the ground.
    t->numJumps = std::max(1, numJumps);
    t->snapping = snapping;
    return TweenHandle(t);
}

TweenHandle MakeVibration(Transform* target, VibrationTweener::Mode mode, VibrationTweener::Property property,
                          const Vector3& strength, float duration, int vibrato, float randomnessOrElasticity,
                          bool fadeOut, bool snapping) {
    if (!target) return {};
    auto* t = Make<VibrationTweener>(target, duration);
    t->transform = target;
    t->mode = mode;
    t->property = property;
    t->strength = strength;
    t->vibrato = std::max(1, vibrato);
    // One parameter serves both modes: degrees of scatter for a shake, strength of the backward
    // swing for a punch.
    if (mode == VibrationTweener::Mode::Shake)
        t->randomness = randomnessOrElasticity;
    else
        t->elasticity = randomnessOrElasticity;
    t->fadeOut = fadeOut;
    t->snapping = snapping;
    return TweenHandle(t);
}

TweenHandle MakePath(Transform* target, bool local, const std::vector<Vector3>& waypoints, float duration,
                     PathType pathType, PathMode pathMode, int resolution) {
    if (!target) return {};
    auto* t = Make<PathTweener>(target, duration);
    t->transform = target;
    t->local = local;
    // The waypoints are copied, so the caller's vector may go away before the tween starts.
    t->waypoints.assign(waypoints.begin(), waypoints.end());
    t->pathType = pathType;
    t->pathMode = pathMode;
    t->resolution = std::max(1, resolution);
    return TweenHandle(t);
}

}  // namespace

}  // namespace detail

using detail::RotationTweener;
using detail::VibrationTweener;

TweenHandle DOMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return detail::MakeValue<Vector3>(target, detail::kPos, detail::kSetPos, endValue, duration, snapping);
}
TweenHandle DOMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<0>(target, detail::kPos, detail::kSetPos, endValue, duration, snapping);
}
TweenHandle DOMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<1>(target, detail::kPos, detail::kSetPos, endValue, duration, snapping);
}
TweenHandle DOMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<2>(target, detail::kPos, detail::kSetPos, endValue, duration, snapping);
}
TweenHandle DOLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return detail::MakeValue<Vector3>(target, detail::kLocalPos, detail::kSetLocalPos, endValue, duration,
                                      snapping);
}
TweenHandle DOLocalMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<0>(target, detail::kLocalPos, detail::kSetLocalPos, endValue, duration, snapping);
}
TweenHandle DOLocalMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<1>(target, detail::kLocalPos, detail::kSetLocalPos, endValue, duration, snapping);
}
TweenHandle DOLocalMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return detail::MakeAxis<2>(target, detail::kLocalPos, detail::kSetLocalPos, endValue, duration, snapping);
}

TweenHandle DOScale(Transform* target, const Vector3& endValue, float duration) {
    return detail::MakeValue<Vector3>(target, detail::kScale, detail::kSetScale, endValue, duration, false);
}
// Scales all three axes to the same value through the vector overload.
TweenHandle DOScale(Transform* target, float endValue, float duration) {
    return DOScale(target, Vector3(endValue, endValue, endValue), duration);
}
TweenHandle DOScaleX(Transform* target, float endValue, float duration) {
    return detail::MakeAxis<0>(target, detail::kScale, detail::kSetScale, endValue, duration, false);
}
TweenHandle DOScaleY(Transform* target, float endValue, float duration) {
    return detail::MakeAxis<1>(target, detail::kScale, detail::kSetScale, endValue, duration, false);
}
TweenHandle DOScaleZ(Transform* target, float endValue, float duration) {
    return detail::MakeAxis<2>(target, detail::kScale, detail::kSetScale, endValue, duration, false);
}

TweenHandle DORotate(Transform* target, const Vector3& endValue, float duration, RotateMode mode) {
    TweenHandle h = detail::MakeRotation(target, RotationTweener::Kind::Euler, false, duration);
    // A null target gave an empty handle, whose core is null, so the settings are skipped and the
    // empty handle is returned. The cast holds because MakeRotation creates nothing but a
    // RotationTweener.
    if (auto* t = static_cast<RotationTweener*>(detail::HandleAccess::Core(h))) {
        t->endEuler = endValue;
        t->mode = mode;
    }
    return h;
}

// Like DORotate but relative to the parent, except in WorldAxisAdd mode, which works in world
// space either way.
TweenHandle DOLocalRotate(Transform* target, const Vector3& endValue, float duration, RotateMode mode) {
    TweenHandle h = detail::MakeRotation(target, RotationTweener::Kind::Euler, true, duration);
    if (auto* t = static_cast<RotationTweener*>(detail::HandleAccess::Core(h))) {
        t->endEuler = endValue;
        t->mode = mode;
    }
    return h;
}

TweenHandle DORotateQuaternion(Transform* target, const Quaternion& endValue, float duration) {
    TweenHandle h = detail::MakeRotation(target, RotationTweener::Kind::Quaternion, false, duration);
    if (auto* t = static_cast<RotationTweener*>(detail::HandleAccess::Core(h))) t->endRotation = endValue;
    return h;
}

TweenHandle DOLocalRotateQuaternion(Transform* target, const Quaternion& endValue, float duration) {
    TweenHandle h = detail::MakeRotation(target, RotationTweener::Kind::Quaternion, true, duration);
    if (auto* t = static_cast<RotationTweener*>(detail::HandleAccess::Core(h))) t->endRotation = endValue;
    return h;
}

// Made as a world rotation, matching the world position that Startup subtracts from `towards`.
TweenHandle DOLookAt(Transform* target, const Vector3& towards, float duration, AxisConstraint axisConstraint,
                     const Vector3& up) {
    TweenHandle h = detail::MakeRotation(target, RotationTweener::Kind::LookAt, false, duration);
    if (auto* t = static_cast<RotationTweener*>(detail::HandleAccess::Core(h))) {
        t->towards = towards;
        t->constraint = axisConstraint;
        t->up = up;
    }
    return h;
}

TweenHandle DOJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                   bool snapping) {
    return detail::MakeJump(target, false, endValue, jumpPower, numJumps, duration, snapping);
}

TweenHandle DOLocalJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps,
                        float duration, bool snapping) {
    return detail::MakeJump(target, true, endValue, jumpPower, numJumps, duration, snapping);
}

TweenHandle DOPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato,
                            float elasticity, bool snapping) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Punch, VibrationTweener::Property::Position,
                                 punch, duration, vibrato, elasticity, true, snapping);
}

TweenHandle DOPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato,
                         float elasticity) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Punch, VibrationTweener::Property::Scale,
                                 punch, duration, vibrato, elasticity, true, false);
}

// The punch is in Euler degrees, added to the local rotation.
TweenHandle DOPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato,
                            float elasticity) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Punch, VibrationTweener::Property::Rotation,
                                 punch, duration, vibrato, elasticity, true, false);
}

// One strength for all three axes; the vector overload allows a different reach on each.
TweenHandle DOShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return DOShakePosition(target, duration, Vector3(strength, strength, strength), vibrato, randomness,
                           snapping, fadeOut);
}

TweenHandle DOShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Shake, VibrationTweener::Property::Position,
                                 strength, duration, vibrato, randomness, fadeOut, snapping);
}

TweenHandle DOShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return DOShakeRotation(target, duration, Vector3(strength, strength, strength), vibrato, randomness,
                           fadeOut);
}

TweenHandle DOShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                            float randomness, bool fadeOut) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Shake, VibrationTweener::Property::Rotation,
                                 strength, duration, vibrato, randomness, fadeOut, false);
}

TweenHandle DOShakeScale(Transform* target, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return DOShakeScale(target, duration, Vector3(strength, strength, strength), vibrato, randomness,
                        fadeOut);
}

TweenHandle DOShakeScale(Transform* target, float duration, const Vector3& strength, int vibrato,
                         float randomness, bool fadeOut) {
    return detail::MakeVibration(target, VibrationTweener::Mode::Shake, VibrationTweener::Property::Scale,
                                 strength, duration, vibrato, randomness, fadeOut, false);
}

TweenHandle DOPath(Transform* target, const std::vector<Vector3>& waypoints, float duration,
                   PathType pathType, PathMode pathMode, int resolution) {
    return detail::MakePath(target, false, waypoints, duration, pathType, pathMode, resolution);
}

// The waypoints are read in the parent's space, as is the start position put before them.
TweenHandle DOLocalPath(Transform* target, const std::vector<Vector3>& waypoints, float duration,
                        PathType pathType, PathMode pathMode, int resolution) {
    return detail::MakePath(target, true, waypoints, duration, pathType, pathMode, resolution);
}

}  // namespace engine
