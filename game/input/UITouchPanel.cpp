/*
 * Follows one pointer at a time: the press that finds the panel free claims it, and other pointers
 * are ignored until that one is released. LateUpdate clears the direction in a frame whose drags
 * brought no movement.
 */
#include "game/input/UITouchPanel.h"

void UITouchPanel::OnPointerDown(engine::PointerEventData& eventData) {
    if (tracking) return;
    tracking = true;
    pointerId = eventData.pointerId;
    TouchDirection = engine::Vector2::zero();
}

void UITouchPanel::OnDrag(engine::PointerEventData& eventData) {
    if (!tracking || eventData.pointerId != pointerId) return;
    TouchDirection = eventData.delta.normalized();
    movedThisFrame = eventData.IsPointerMoving();
}

void UITouchPanel::OnPointerUp(engine::PointerEventData& eventData) {
    if (!tracking || eventData.pointerId != pointerId) return;
    tracking = false;
    TouchDirection = engine::Vector2::zero();
}

void UITouchPanel::LateUpdate() {
    if (!movedThisFrame) TouchDirection = engine::Vector2::zero();
    movedThisFrame = false;
}
