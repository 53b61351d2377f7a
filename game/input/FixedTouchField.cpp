/*
 * Raises look movement from two sources through one static event: pointer drags as the difference
 * between successive positions, and the look axes as a speed multiplied by frame time.
 */
#include "game/input/FixedTouchField.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

void FixedTouchField::OnPointerDown(engine::PointerEventData& eventData) {
    lastTouchPosition = eventData.position;
    // The position was stored just before, so this raises (0, 0) and the first drag does not jump
    // from where the last touch ended.
    OnDrag(eventData);
}

void FixedTouchField::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void FixedTouchField::OnDrag(engine::PointerEventData& eventData) {
    if (OnChangeMoveInput.HasListeners()) OnChangeMoveInput.Invoke(eventData.position - lastTouchPosition);
    lastTouchPosition = eventData.position;
}

void FixedTouchField::Update() {
    const engine::Vector2 stick{engine::Input::GetAxis("Look Horizontal"),
                                engine::Input::GetAxis("Look Vertical")};
    if (stick.x == 0 && stick.y == 0) return;
    // Half deflection at 900 over a 0.02 s frame gives 9 pixels.
    if (OnChangeMoveInput.HasListeners())
        OnChangeMoveInput.Invoke(stick * (stickLookSpeed * engine::Time::unscaledDeltaTime()));
}

void FixedTouchField::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("stickLookSpeed", stickLookSpeed);
}
