/*
 * Switches between the walking and flying button sets and hides each tutorial hint once its
 * control is used. Start subscribes to three static events for flying, movement and look, while
 * the jump hint is checked in Update against the InputManager.
 */
#include "game/input/InputGroup.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/FixedTouchField.h"
#include "game/input/FlyToggle.h"
#include "game/input/InputManager.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}
bool IsShown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* go = object.get();
    return go && go->activeSelf();
}
// The stick event arrives every frame, even at rest, so small values must not count as use:
// (0.005, 0) is ignored, (0.02, 0) is not.
bool IsUsed(engine::Vector2 input) {
    return std::fabs(input.x) > 0.01f || std::fabs(input.y) > 0.01f;
}
}  // namespace

void InputGroup::Start() {
    flyListener = FlyToggle::OnToggleFly += [this](bool isFly) { ToggleFly(isFly); };
    // Begins with the walking set, whatever was left active in the authored objects.
    ToggleFly(false);
    moveListener = ControlPositionJoyStick::OnChangeMoveInput +=
        [this](engine::Vector2 input) { OnChangeMovementInput(input); };
    rotateListener = FixedTouchField::OnChangeMoveInput +=
        [this](engine::Vector2 input) { OnChangeRotateInput(input); };
    SetShown(jumpTutorial, false);
}

void InputGroup::OnDestroy() {
    // The events are static and outlive this object, and their callbacks capture it, so all three
    // must be removed here.
    FlyToggle::OnToggleFly -= flyListener;
    ControlPositionJoyStick::OnChangeMoveInput -= moveListener;
    FixedTouchField::OnChangeMoveInput -= rotateListener;
}

void InputGroup::ToggleFly(bool isFly) {
    SetShown(flyGroup, isFly);
    SetShown(normalGroup, !isFly);
}

void InputGroup::OnEnterJumpTutorial() {
    SetShown(jumpTutorial, true);
}

void InputGroup::OnChangeMovementInput(engine::Vector2 input) {
    if (IsUsed(input)) SetShown(moveTutorial, false);
}

void InputGroup::OnChangeRotateInput(engine::Vector2 input) {
    if (IsUsed(input)) SetShown(rotateTutorial, false);
}

void InputGroup::Update() {
    // Jumps count only while the hint is visible, so one made earlier does not dismiss it in
    // advance.
    if (!IsShown(jumpTutorial)) return;
    if (const InputManager* input = InputManager::Ins(); input && input->IsPressedJump)
        SetShown(jumpTutorial, false);
}

void InputGroup::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("flyGroup", flyGroup);
    r.Field("normalGroup", normalGroup);
    r.Field("moveTutorial", moveTutorial);
    r.Field("rotateTutorial", rotateTutorial);
    r.Field("jumpTutorial", jumpTutorial);
}
