// The click-tutorial overlay: a pooled full-screen layer that puts a highlight and a pointing hand
// over one button and waits for the player to click that button.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kiln/common/IClickTutorial.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class Animator;
class Button;
class RectTransform;
}  // namespace engine

namespace KilnExtension {

// Shown through KilnEManager::ShowClickTutorial, which pauses the game around it: the hand's
// animator should run on unscaled time. The button's own click handlers run as usual; the
// overlay only listens alongside them.
class ClickTutorial : public RecyclableObject, public IClickTutorial {
public:
    engine::Ref<engine::RectTransform> root;  // the overlay's full-screen area
    engine::Ref<engine::RectTransform> mask;  // the highlight placed over the target button
    engine::Ref<engine::Animator> handAnim;   // has the trigger "Play"
    std::function<void()> onFinish;
    engine::Ref<engine::Button> currentButton;

    static constexpr const char* PLAY_TRIGGER = "Play";

    // Stretches `root` over its parent, points at `button` and listens for its click. A null
    // button cannot be clicked: one error line, and the tutorial finishes at once.
    void Show(engine::Button* button, std::function<void()> finish) override;
    // The player clicked the button: runs onFinish, goes back to the pool, stops listening.
    void FinishTutorial();

    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    void StopListening();

    engine::ListenerId clickListener = 0;
    bool showing = false;
};

}  // namespace KilnExtension
