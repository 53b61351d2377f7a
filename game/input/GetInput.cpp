#include "game/input/GetInput.h"

#include "engine/input/Input.h"

// The engine has no action maps: the move action is the raw "Horizontal" / "Vertical" axes and
// the jump action the space key.
void GetInput::Update() {
    move = {engine::Input::GetAxisRaw("Horizontal"), engine::Input::GetAxisRaw("Vertical")};
    jump = engine::Input::GetKeyDown(engine::KeyCode::Space);
}
