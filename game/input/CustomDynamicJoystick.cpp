/*
 * Moves the joystick's ring to the finger on press, drags it along when the thumb pulls too far,
 * and hides it on release. Scaling the input and raising the drag and release events are left to
 * the base class.
 */
#include "game/input/CustomDynamicJoystick.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void CustomDynamicJoystick::SetMoveThreshold(float value) {
    moveThreshold = std::fabs(value);
}

void CustomDynamicJoystick::SetUp() {
    // Reflect writes the field directly, past the setter, so the loaded value is made non-negative
    // here: -1.5 becomes 1.5.
    SetMoveThreshold(moveThreshold);
    Joystick::SetUp();
    if (engine::RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

void CustomDynamicJoystick::OnPointerDown(engine::PointerEventData& eventData) {
    if (engine::RectTransform* bg = background.get()) {
        bg->SetAnchoredPosition(ScreenPointToAnchoredPosition(eventData.position));
        bg->gameObject()->SetActive(true);
    }
    // Runs after the ring has moved, so the input is measured from the new position.
    UpdateInput(eventData);
    onPointerDown.Invoke(eventData);
}

void CustomDynamicJoystick::OnPointerUp(engine::PointerEventData& eventData) {
    if (engine::RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
    Joystick::OnPointerUp(eventData);
}

void CustomDynamicJoystick::HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius,
                                        const engine::ICameraProjector* cam) {
    if (magnitude > moveThreshold) {
        if (engine::RectTransform* bg = background.get()) {
            // Only the excess moves the ring. With magnitude 1.5, threshold 1 and radius 100, it
            // shifts 50 units towards the thumb.
            const engine::Vector2 difference =
                engine::Vector2::Scale(normalised * (magnitude - moveThreshold), radius);
            bg->SetAnchoredPosition(bg->anchoredPosition() + difference);
        }
    }
    Joystick::HandleInput(magnitude, normalised, radius, cam);
}

void CustomDynamicJoystick::Reflect(engine::Reflector& r) {
    Joystick::Reflect(r);
    r.Field("moveThreshold", moveThreshold);
}
