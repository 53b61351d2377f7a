// A value between a minimum and a maximum that the user sets by pressing or dragging along the
// slider; shown by stretching a fill rectangle and placing a handle.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// The value is always kept within [minValue, maxValue] (the bounds in either order) and, with
// wholeNumbers, rounded to an integer. onValueChanged is raised only when the stored value
// changes. Dragging maps the pointer's position within the handle's parent rectangle (else the
// fill's parent) to the value; pressing on the handle keeps the grab offset so the handle does
// not jump.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    ENGINE_OBJECT_TYPE(Slider, Selectable)

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    ~Slider() override;

    RectTransform* fillRect() const { return fill.get(); }
    void SetFillRect(RectTransform* value);
    RectTransform* handleRect() const { return handle.get(); }
    void SetHandleRect(RectTransform* value);
    Direction direction() const { return directionValue; }
    void SetDirection(Direction value);

    float minValue() const { return minimum; }
    void SetMinValue(float value);
    float maxValue() const { return maximum; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);

    float value() const;
    void SetValue(float value);               // raises onValueChanged when it changes
    void SetValueWithoutNotify(float value);  // the same without the event
    // 0..1 between the bounds (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    void OnEnable() override;
    void Reflect(Reflector& r) override;

private:
    void Set(float input, bool notify);
    float ClampValue(float input) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData, ICameraProjector* camera);
    bool MayDrag(const PointerEventData& eventData) const;
    int axis() const;
    bool reverseValue() const;

    Ref<RectTransform> fill;
    Ref<RectTransform> handle;
    Direction directionValue = Direction::LeftToRight;
    float minimum = 0;
    float maximum = 1;
    bool whole = false;
    float current = 0;
    Vector2 grabOffset;
};

}  // namespace engine
