/*
 * Keeps an on/off state, its check graphic and its group in step. Clicks and both setters go
 * through Set, which may refuse to turn off the group's last toggle, then stores the value, has
 * the group turn the others off, fades the graphic and raises the event last. An enabled toggle
 * registers with its group and a disabled one leaves it.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/Reflector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() = default;

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    ToggleGroup* g = groupRef.get();
    const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    if (grouped && !value && !g->allowSwitchOff()) {
        // The group must keep one toggle on: refuse to turn off the last one.
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return;
    }
    // Stored before the group is told: the others are turned off through this same method, and
    // each must find this one on in ActiveToggles or it would refuse.
    on = value;
    if (grouped && on) g->NotifyToggleOn(this, notify);
    ShowGraphic(transitionMode == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGraphic(Graphic* value) {
    checkGraphic = value;
    ShowGraphic(true);
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (ToggleGroup* old = groupRef.get()) old->UnregisterToggle(this);
    groupRef = value;
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(this);
        if (on && value->isActiveAndEnabled()) value->NotifyToggleOn(this);
    }
}

void Toggle::ShowGraphic(bool instant) {
    if (Graphic* g = checkGraphic.get()) g->CrossFadeAlpha(on ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = groupRef.get()) {
        // Registering comes before notifying, because the toggles being turned off look for this
        // one in the group's list.
        g->RegisterToggle(this);
        if (on && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    ShowGraphic(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = groupRef.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    // Read straight into the field, so neither the group nor onValueChanged hears of it here.
    r.Field("isOn", on);
    r.Field("graphic", checkGraphic);
    r.Field("toggleTransition", transitionMode);
    r.Field("group", groupRef);
}

}  // namespace engine
