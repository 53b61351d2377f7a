/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. A pointer
 * position becomes a fraction in UpdateDrag, then a value in SetNormalizedValue, and Set clamps
 * it, stores it, redraws and notifies. UpdateVisuals goes the other way, from value to anchors.
 * Both directions flip the fraction for reversed sliders, so they have to change together.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Slider::~Slider() = default;

// The result indexes vector components: 0 for x, 1 for y.
int Slider::axis() const {
    return directionValue == Direction::LeftToRight || directionValue == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reverseValue() const {
    return directionValue == Direction::RightToLeft || directionValue == Direction::TopToBottom;
}

void Slider::SetFillRect(RectTransform* value) {
    fill = value;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* value) {
    handle = value;
    UpdateVisuals();
}

void Slider::SetDirection(Direction value) {
    directionValue = value;
    UpdateVisuals();
}

void Slider::SetMinValue(float value) {
    if (minimum == value) return;
    minimum = value;
    // Clamps the value to the new range and raises onValueChanged if that alters it.
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (maximum == value) return;
    maximum = value;
    Set(current, true);
    // Needed although Set redraws, because Set returns early when the value still fits. A value of
    // 5 in 0..10 is drawn at 0.5; after raising the maximum to 20 it is still 5 but belongs at
    // 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    if (whole == value) return;
    whole = value;
    Set(current, true);
    UpdateVisuals();
}

float Slider::ClampValue(float input) const {
    // The bounds may be given in descending order, so they are sorted before clamping.
    const float lo = Mathf::Min(minimum, maximum);
    const float hi = Mathf::Max(minimum, maximum);
    // NaN and infinities fall back to the lower bound and never reach the anchors.
    float v = std::isfinite(input) ? Mathf::Clamp(input, lo, hi) : lo;
    if (whole) v = std::round(v);
    return v;
}

float Slider::value() const {
    return whole ? std::round(current) : current;
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no range to divide by.
    if (Mathf::Approximately(minimum, maximum)) return 0;
    return Mathf::InverseLerp(minimum, maximum, value());
}

void Slider::SetNormalizedValue(float value) {
    // With whole numbers the result snaps on the way through Set: 0.37 of 0..10 is 3.7 and is
    // stored as 4.
    SetValue(Mathf::Lerp(minimum, maximum, value));
}

void Slider::Set(float input, bool notify) {
    const float v = ClampValue(input);
    if (v == current) return;
    // Stored and drawn before the event, so a listener sees the finished state and may set the
    // value again.
    current = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float nv = normalizedValue();
    if (RectTransform* f = fill.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        auto* image = f->GetComponent<Image>();
        // A filled image shows the fraction by its fill amount, and its anchors stay stretched
        // over the whole parent.
        if (image && image->type() == Image::Type::Filled) {
            image->SetFillAmount(nv);
        } else if (reverseValue()) {
            // Reversed, the fill grows from the far end: a fraction of 0.25 spans the anchors 0.75
            // to 1.
            lo[a] = 1 - nv;
        } else {
            hi[a] = nv;
        }
        f->SetAnchorMin(lo);
        f->SetAnchorMax(hi);
    }
    if (RectTransform* h = handle.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        // Equal anchors pin the handle to one point along the axis, while across it the handle
        // still spans the parent.
        lo[a] = hi[a] = reverseValue() ? 1 - nv : nv;
        h->SetAnchorMin(lo);
        h->SetAnchorMax(hi);
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() &&
           eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, ICameraProjector* camera) {
    RectTransform* clickRect = nullptr;
    // Anchors are fractions of the parent, so the pointer is measured in the parent's rectangle
    // too. The handle's parent is preferred to the fill's.
    if (RectTransform* h = handle.get()) clickRect = ObjectCast<RectTransform>(h->parent());
    if (!clickRect)
        if (RectTransform* f = fill.get()) clickRect = ObjectCast<RectTransform>(f->parent());
    if (!clickRect) return;
    const Rect r = clickRect->rect();
    const int a = axis();
    if (!(r.size()[a] > 0)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData.position, camera,
                                                                  local))
        return;
    // Moves the origin from the pivot to the rectangle's low corner. In a centred rectangle 200
    // wide, a local x of 50 becomes 150, which is the fraction 0.75; with a grab offset of 10 it
    // is 0.7.
    local -= r.position();
    const float v = Mathf::Clamp01((local - grabOffset)[a] / r.size()[a]);
    SetNormalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // Tested before the base class is called, so a refused press neither selects the slider nor
    // marks it as pressed.
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // Clears the offset of an earlier grab, which would otherwise shift a press on the track.
    grabOffset = Vector2::zero();
    RectTransform* h = handle.get();
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, eventData.position,
                                                                eventData.enterEventCamera())) {
        // Grabbing the handle keeps it under the pointer instead of jumping its centre there.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, eventData.position,
                                                                     eventData.pressEventCamera(), local))
            grabOffset = local;
    } else {
        // A press beside the handle moves the value there at once, and a drag continues from it
        // without an offset.
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The value should follow the pointer from its first movement, with no dead zone.
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on every move, so a slider switched off during a drag stops following.
    if (!MayDrag(eventData)) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so enabling raises no event.
    current = ClampValue(current);
    UpdateVisuals();
}

void Slider::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("fillRect", fill);
    r.Field("handleRect", handle);
    r.Field("direction", directionValue);
    r.Field("minValue", minimum);
    r.Field("maxValue", maximum);
    r.Field("wholeNumbers", whole);
    r.Field("value", current);
    // Has to follow the range fields, since clamping needs the values just read; when writing, the
    // stored value is left alone.
    if (r.IsReading()) current = ClampValue(current);
}

}  // namespace engine
