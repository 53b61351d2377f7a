#include "game/input/FixedTouchField.h"

void FixedTouchField::OnPointerDown(engine::PointerEventData& eventData) {
    lastTouchPosition = eventData.position;
    OnDrag(eventData);
}

void FixedTouchField::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void FixedTouchField::OnDrag(engine::PointerEventData& eventData) {
    if (OnChangeMoveInput.HasListeners()) OnChangeMoveInput.Invoke(eventData.position - lastTouchPosition);
    lastTouchPosition = eventData.position;
}
