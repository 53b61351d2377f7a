/*
 * Moves a knob to the finger on press and drag, and puts it back on release. It raises no input
 * events: the only effect is the knob's position.
 */
#include "game/input/JoystickArea.h"

#include "engine/assets/Reflector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

void JoystickArea::Start() {
    // Must be read before the first touch moves the knob, since OnPointerUp returns it to this
    // position.
    if (engine::RectTransform* knob = draggableObject.get()) originalPosition = knob->anchoredPosition();
}

void JoystickArea::OnPointerDown(engine::PointerEventData& eventData) {
    pressPosition = eventData.position;
    Move(eventData);
}

void JoystickArea::OnDrag(engine::PointerEventData& eventData) {
    Move(eventData);
}

void JoystickArea::OnPointerUp(engine::PointerEventData& eventData) {
    if (engine::RectTransform* knob = draggableObject.get()) knob->SetAnchoredPosition(originalPosition);
}

void JoystickArea::Move(const engine::PointerEventData& eventData) {
    engine::RectTransform* knob = draggableObject.get();
    engine::RectTransform* area = panel.get();
    if (!knob || !area) return;
    engine::Vector2 local;
    // The knob is not clamped, so it can follow the finger past the panel's edge. If the point
    // cannot be converted, it stays where it was.
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position,
                                                                         eventData.pressEventCamera(), local))
        knob->SetAnchoredPosition(local);
}

void JoystickArea::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("draggableObject", draggableObject);
    r.Field("panel", panel);
}
