#include "game/input/InputManager.h"

#include "engine/input/Input.h"

InputData& InputManager::GetInputData(std::string_view id) {
    auto it = inputDatas.find(id);
    if (it == inputDatas.end()) it = inputDatas.emplace(std::string(id), InputData{}).first;
    return it->second;
}

void InputManager::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Keyboard: Space jumps and flies up, Left Shift flies down. Controller: A jumps, the right
    // shoulder flies up, the left shoulder down.
    IsPressingUp = Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::JoystickButton5) ||
                   Input::GetKey(KeyCode::JoystickButton0) || GetInputData(InputButtonID::Up).IsPressing;
    IsPressingDown = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::JoystickButton4) ||
                     GetInputData(InputButtonID::Down).IsPressing;
    IsPressedJump = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::JoystickButton0) ||
                    GetInputData(InputButtonID::Jump).IsPressDown;
}

void InputManager::LateUpdate() {
    for (auto& [id, data] : inputDatas) {
        data.IsPressDown = false;
        data.IsPressUp = false;
    }
}
