/*
 * Adds press scaling and click reports to the engine button. The pointer handlers only record
 * isPressed, and LateUpdate turns it into a scale a little each frame, so a press or release may
 * come at any point of the easing.
 */
#include "kiln/animations/ButtonScale.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"

namespace KilnExtension::Animation {

void ButtonScale::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    if (eventData.button != engine::PointerEventData::InputButton::Left) return;
    // A press on a non-interactable button neither shrinks it nor reaches the callback.
    if (!IsInteractable()) return;
    if (OnPointerDownCallback) OnPointerDownCallback();
    isPressed = true;
}

void ButtonScale::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
    // Interactability is not checked here, so a button switched off while held is still released.
    if (eventData.button != engine::PointerEventData::InputButton::Left) return;
    isPressed = false;
}

void ButtonScale::OnPointerClick(engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerEventData::InputButton::Left) return;
    // A click the button refuses (inactive or not interactable) is not reported or heard.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The base runs the onClick listeners first, so they have finished before the shared event and
    // the sound.
    engine::Button::OnPointerClick(eventData);
    OnClickButtonCallback.Invoke(name());
    if (!muteClickSound && ClickSound) ClickSound();
}

void ButtonScale::OnDisable() {
    engine::Button::OnDisable();
    isPressed = false;
    ScaledTransform()->SetLocalScale(engine::Vector3::one());
}

engine::Transform* ButtonScale::ScaledTransform() const {
    // With a colour tint the scaling goes to the tinted graphic, which may be another object than
    // the button; without a graphic it falls back to the button.
    if (transition() == Transition::ColorTint)
        if (engine::Graphic* graphic = targetGraphic()) return graphic->transform();
    return transform();
}

void ButtonScale::LateUpdate() {
    const engine::Vector3 targetScale = engine::Vector3::one() * (isPressed ? zoomInScale : 1.0f);
    engine::Transform* scaled = ScaledTransform();
    const engine::Vector3 current = scaled->localScale();
    // Each frame covers a fraction of what remains: from 1 towards 0.9 at speed 0.5 the scale goes
    // 0.95, 0.925, 0.9125. The clamp prevents overshooting, and a speed of 0 freezes the scale.
    scaled->SetLocalScale(current + (targetScale - current) * engine::Mathf::Clamp01(zoomSpeed));
}

void ButtonScale::Reflect(engine::Reflector& r) {
    engine::Button::Reflect(r);
    r.Field("muteClickSound", muteClickSound);
    r.Field("zoomInScale", zoomInScale);
    r.Field("zoomSpeed", zoomSpeed);
}

}  // namespace KilnExtension::Animation
