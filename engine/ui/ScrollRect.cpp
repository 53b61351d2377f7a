/*
 * Scrolls by rewriting the content's anchored position. Dragging, the wheel and the per-frame
 * motion each propose a position, CalculateOffset tells how far it would leave the bounds, and
 * SetContentAnchoredPosition applies it on the axes that may scroll. Bounds are measured anew for
 * each query in the view's local space, so no cached rectangle has to follow layout changes.
 * LateUpdate takes the drag speed from the distance to prevContentPosition, which NotifyIfMoved
 * then overwrites, so the order of the two matters.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// How far the content goes when pulled `overStretching` past its bound: less and less, never
// more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
    // Written as a negated test so that a NaN size is refused along with zero and negative ones,
    // before the division.
    if (!(viewSize > 0)) return 0;
    // In a view of 200, a pull of 100 shows as about 43 and a pull of 1000 as about 147, and the
    // sign of the pull is kept.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

ScrollRect::~ScrollRect() = default;

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewportRef.get()) return v;
    return ObjectCast<RectTransform>(transform());
}

// On false neither rectangle has been written, so callers must not use them.
bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
    RectTransform* c = contentRef.get();
    RectTransform* v = viewport();
    if (!c || !v) return false;
    viewBounds = v->rect();
    std::array<Vector3, 4> corners;
    // The corners travel through world space because content and view have different local spaces.
    // Taking the minimum and maximum of all four gives a box aligned to the view's axes.
    c->GetWorldCorners(corners);
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    for (const Vector3& w : corners) {
        const Vector3 p = v->InverseTransformPoint(w);
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    // Content smaller than the view counts as the view's size, placed around the content's pivot.
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    const Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = viewBounds.size()[a] - size[a];
        // The pivot decides which edge stays put. For content 300 wide in a view of 400 with pivot
        // 0, the excess is 100 and the centre moves right by 50, so the left edge stays where it
        // was and the added width lies on the right.
        if (excess > 0) {
            centre[a] -= excess * (pivot[a] - 0.5f);
            size[a] = viewBounds.size()[a];
        }
    }
    contentBounds = Rect(centre - size * 0.5f, size);
    return true;
}

// Returns the correction to add after moving the content by `delta` so that it covers the view
// again; zero means the move is within bounds.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movement == MovementType::Unrestricted) return offset;
    Rect content, view;
    if (!Bounds(content, view)) return offset;
    Vector2 lo = content.min() + delta, hi = content.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontalValue : !verticalValue) continue;
        // With a view of 0..100 and content of 0..300, a delta of 20 opens a gap at the low end:
        // minOffset is -20, and that is returned. Bounds makes the content at least as large as
        // the view, so there cannot be a real gap at both ends, and the small tolerance absorbs
        // rounding.
        const float maxOffset = view.max()[a] - hi[a];
        const float minOffset = view.min()[a] - lo[a];
        if (minOffset < -0.001f)
            offset[a] = minOffset;
        else if (maxOffset > 0.001f)
            offset[a] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = contentRef.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    // A locked axis keeps its present coordinate whatever the caller computed for it.
    if (!horizontalValue) position.x = now.x;
    if (!verticalValue) position.y = now.y;
    if (position != now) c->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedAxis(int axis) const {
    Rect content, view;
    if (!Bounds(content, view)) return 0;
    const float hidden = content.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the result is just one end or the
    // other.
    if (hidden <= 0 || Mathf::Approximately(hidden, 0))
        return view.min()[axis] > content.min()[axis] ? 1.0f : 0.0f;
    return (view.min()[axis] - content.min()[axis]) / hidden;
}

// Inverse of NormalizedAxis. It writes the position directly, so it also works on an axis that is
// locked for the user, and `value` is not clamped.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = contentRef.get();
    Rect content, view;
    if (!c || !Bounds(content, view)) return;
    const float hidden = content.size()[axis] - view.size()[axis];
    // With 200 hidden and the view starting at 0, a value of 0.25 puts the content's low edge at
    // -50. The anchored position is then shifted by the distance from the present edge to that
    // one.
    const float contentMin = view.min()[axis] - value * hidden;
    Vector2 position = c->anchoredPosition();
    const float wanted = position[axis] + contentMin - content.min()[axis];
    if (std::fabs(position[axis] - wanted) > 0.01f) {
        position[axis] = wanted;
        c->SetAnchoredPosition(position);
        // Otherwise leftover coasting would carry the content away from the requested place.
        velocityValue[axis] = 0;
    }
    NotifyIfMoved();
}

Vector2 ScrollRect::normalizedPosition() const {
    return {NormalizedAxis(0), NormalizedAxis(1)};
}
void ScrollRect::SetNormalizedPosition(Vector2 value) {
    // Each axis notifies for itself, so one call can raise onValueChanged twice, the first time
    // with only x moved.
    SetNormalizedAxis(0, value.x);
    SetNormalizedAxis(1, value.y);
}
float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedAxis(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedAxis(0, value);
}
float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedAxis(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedAxis(1, value);
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = contentRef.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    // The first call only records where the content starts and raises nothing.
    if (hasPrevPosition && now == prevContentPosition) return;
    const bool first = !hasPrevPosition;
    // Stored before the event is raised, so a listener that calls back in without moving the
    // content does not raise it again.
    prevContentPosition = now;
    hasPrevPosition = true;
    if (!first) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // A press stops coasting content at once, before it is known whether a drag will follow.
    velocityValue = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !contentRef)
        return;
    // From the press, not from where the drag threshold was passed, so the content stays under
    // the finger.
    pointerStartLocal = Vector2::zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), eventData.pressPosition,
                                                             eventData.pressEventCamera(), pointerStartLocal);
    // Paired with pointerStartLocal: OnDrag adds the pointer's whole travel to this position, so
    // rounding does not build up from event to event.
    contentStartPosition = contentRef->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* c = contentRef.get();
    if (!c) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    Vector2 position = contentStartPosition + (local - pointerStartLocal);
    // The offset is asked for relative to where the content is now, because that is where Bounds
    // measures it.
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // The position is at the bound now; elastic movement gives part of the pull back. Pulled 100
    // past the low end of a view of 200, the offset is -100 and the content ends about 43 past the
    // bound.
    if (movement == MovementType::Elastic) {
        const Rect view = viewport()->rect();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size()[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // The velocity is left as it is, since LateUpdate coasts on it from here.
    dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !contentRef) return;
    Vector2 delta = eventData.scrollDelta;
    // The wheel turned away from the user reveals what is above: the content moves down.
    delta.y *= -1;
    // When one axis is locked, the stronger wheel component drives the other, so a sideways wheel
    // still scrolls a vertical list.
    if (verticalValue && !horizontalValue) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontalValue && !verticalValue) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = contentRef->anchoredPosition() + delta * sensitivity;
    // Only clamped movement is corrected here; an elastic overshoot is left for LateUpdate to
    // spring back.
    if (movement == MovementType::Clamped)
        position += CalculateOffset(position - contentRef->anchoredPosition());
    SetContentAnchoredPosition(position);
    NotifyIfMoved();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = contentRef.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // A frame without time would divide by zero below. A move made in such a frame is reported by
    // a later one.
    if (!(dt > 0)) return;
    const Vector2 offset = CalculateOffset(Vector2::zero());
    if (!dragging && (offset != Vector2::zero() || velocityValue != Vector2::zero())) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // Outside the bounds the spring takes over from inertia, starting from the coasting
            // speed. The floor on the smoothing time keeps it above zero.
            if (movement == MovementType::Elastic && offset[a] != 0) {
                float speed = velocityValue[a];
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed,
                                                Mathf::Max(elasticityValue, 1e-4f), Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocityValue[a] = speed;
            } else if (inertiaValue) {
                // Raising to the power of dt makes the decay independent of the frame rate: at
                // 0.135 and 60 frames per second each frame keeps about 0.967 of the speed, and a
                // full second keeps 0.135.
                velocityValue[a] *= std::pow(deceleration, dt);
                // Exponential decay never reaches zero, so slow motion is cut off to let the
                // content come to rest.
                if (std::fabs(velocityValue[a]) < 1) velocityValue[a] = 0;
                position[a] += velocityValue[a] * dt;
            } else {
                velocityValue[a] = 0;
            }
        }
        if (movement == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging && inertiaValue && hasPrevPosition) {
        const Vector2 measured = (c->anchoredPosition() - prevContentPosition) / dt;
        // A running average: at 60 frames per second each frame contributes a sixth, so a jump
        // from 0 to 600 first reads 100. Holding still before the release lets the speed die away
        // instead of flinging the content.
        velocityValue = Vector2::Lerp(velocityValue, measured, dt * 10);
    }
    // Has to come after the measurement above, because it replaces prevContentPosition.
    NotifyIfMoved();
}

void ScrollRect::OnDisable() {
    // A drag cut short by disabling does not resume; OnDrag ignores movement until the next
    // OnBeginDrag.
    dragging = false;
    velocityValue = Vector2::zero();
}

void ScrollRect::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("content", contentRef);
    r.Field("viewport", viewportRef);
    r.Field("horizontal", horizontalValue);
    r.Field("vertical", verticalValue);
    r.Field("movementType", movement);
    r.Field("elasticity", elasticityValue);
    r.Field("inertia", inertiaValue);
    r.Field("decelerationRate", deceleration);
    r.Field("scrollSensitivity", sensitivity);
}

}  // namespace engine
