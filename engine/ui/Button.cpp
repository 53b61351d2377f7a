/*
 * Turns left-button pointer clicks into onClick, raised only while the button is active, enabled
 * and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

Button::~Button() = default;

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
