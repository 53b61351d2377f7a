#include "game/input/InputManager.h"

#include "engine/input/Input.h"

InputData& InputManager::GetInputData(std::string_view id) {
    auto it = inputDatas.find(id);
    if (it == inputDatas.end()) it = inputDatas.emplace(std::string(id), InputData{}).first;
    return it->second;
}

void InputManager::Update() {
    IsPressingUp =
        engine::Input::GetKey(engine::KeyCode::Space) || GetInputData(InputButtonID::Up).IsPressing;
    IsPressingDown = GetInputData(InputButtonID::Down).IsPressing;
    IsPressedJump =
        engine::Input::GetKeyDown(engine::KeyCode::Space) || GetInputData(InputButtonID::Jump).IsPressDown;
}

void InputManager::LateUpdate() {
    for (auto& [id, data] : inputDatas) {
        data.IsPressDown = false;
        data.IsPressUp = false;
    }
}
