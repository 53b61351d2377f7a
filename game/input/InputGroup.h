// The game screen's button sets and first-time hints: the walking or flying buttons as the
// character's vehicle changes, and each hint hidden once its control has been used.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

class InputGroup : public engine::Behaviour {
public:
    // All authored.
    engine::Ref<engine::GameObject> flyGroup;     // the up and down buttons
    engine::Ref<engine::GameObject> normalGroup;  // the jump button
    engine::Ref<engine::GameObject> moveTutorial;
    engine::Ref<engine::GameObject> rotateTutorial;
    engine::Ref<engine::GameObject> jumpTutorial;

    // Shows the flying set and hides the walking one when isFly, the reverse otherwise.
    void ToggleFly(bool isFly);
    // Shows the jump hint (for an authored trigger or button).
    void OnEnterJumpTutorial();
    // Hide the move / look hint at the first input beyond 0.01 on either axis.
    void OnChangeMovementInput(engine::Vector2 input);
    void OnChangeRotateInput(engine::Vector2 input);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId flyListener = 0;
    engine::ListenerId moveListener = 0;
    engine::ListenerId rotateListener = 0;
};
