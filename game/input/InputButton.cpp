/*
 * Writes the button's state into the InputManager record for its ID. The handlers set the
 * one-frame flags, which the manager clears in LateUpdate, and Update refreshes the held state.
 */
#include "game/input/InputButton.h"

#include "engine/assets/Reflector.h"
#include "game/input/InputManager.h"

void InputButton::OnPointerDown(engine::PointerEventData& eventData) {
    // The base class goes first because isPressed is copied into the record below.
    ButtonScale::OnPointerDown(eventData);
    if (InputManager* manager = InputManager::Ins()) {
        InputData& data = manager->GetInputData(ID);
        data.IsPressDown = true;
        data.IsPressing = isPressed;
    }
}

void InputButton::OnPointerUp(engine::PointerEventData& eventData) {
    ButtonScale::OnPointerUp(eventData);
    if (InputManager* manager = InputManager::Ins()) {
        InputData& data = manager->GetInputData(ID);
        data.IsPressUp = true;
        data.IsPressing = isPressed;
    }
}

void InputButton::Update() {
    if (InputManager* manager = InputManager::Ins()) manager->GetInputData(ID).IsPressing = isPressed;
}

void InputButton::OnDisable() {
    ButtonScale::OnDisable();
    // Written as false outright, not copied from isPressed, so the record is released whatever the
    // base class leaves there.
    if (InputManager* manager = InputManager::Ins()) manager->GetInputData(ID).IsPressing = false;
}

void InputButton::Reflect(engine::Reflector& r) {
    ButtonScale::Reflect(r);
    r.Field("ID", ID);
}
