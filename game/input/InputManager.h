// Gathers the on-screen buttons and the keyboard into the player's button states: climbing (up),
// descending (down) and the jump press.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/input/InputData.h"
#include "kiln/common/Singleton.h"

// Button identifiers the game reads; an InputButton with another ID fills a record nobody reads.
namespace InputButtonID {
inline constexpr const char* Up = "Up";
inline constexpr const char* Down = "Down";
inline constexpr const char* Jump = "Jump";
}  // namespace InputButtonID

// The records are filled by the buttons' pointer handlers during the frame's input phase and by
// their per-frame updates; Update turns them into the three states, LateUpdate clears the
// one-frame flags. A press is therefore seen in exactly one frame, whatever the order in which the
// readers' Updates run (the states stay as computed until the next Update).
class InputManager : public KilnExtension::Singleton<InputManager> {
public:
    bool IsPressingUp = false;    // the space key or the "Up" button is held
    bool IsPressingDown = false;  // the "Down" button is held
    bool IsPressedJump = false;   // the space key or the "Jump" button went down in this frame

    // The record for `id`, created at first use. The reference stays valid for the manager's life.
    InputData& GetInputData(std::string_view id);
    bool IsPressing(std::string_view id) { return GetInputData(id).IsPressing; }

    void Update() override;
    void LateUpdate() override;

private:
    std::map<std::string, InputData, std::less<>> inputDatas;
};
