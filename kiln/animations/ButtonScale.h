// A button that shrinks while it is held and reports its presses and clicks (the base of the
// player's input buttons).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace engine {
class Transform;
}

namespace KilnExtension::Animation {

class ButtonScale : public engine::Button {
public:
    bool muteClickSound = false;  // a click plays no sound
    float zoomInScale = 0.9f;     // scale factor while pressed, > 0
    float zoomSpeed = 0.5f;       // fraction of the remaining scale difference covered per frame, 0..1

    // Raised with the object's name at every click.
    static inline engine::Event<std::string> OnClickButtonCallback;
    // Called at a pointer-down on the interactable button.
    std::function<void()> OnPointerDownCallback;

    // Plays the audio manager's button click sound. The audio module installs it when it
    // registers, so the button does not depend on it; while it is empty, clicks are silent.
    static inline std::function<void()> ClickSound;

    bool IsPressed() const { return isPressed; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // A click the button acts on (left button, interactable): onClick, OnClickButtonCallback,
    // then the click sound unless muted.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // Released, and back to scale 1 at once (no frames reach a disabled button).
    void OnDisable() override;
    // Eases the scaled transform towards its target scale.
    void LateUpdate() override;

    // The target graphic's transform with a colour tint, else the button's own.
    engine::Transform* ScaledTransform() const;

    void Reflect(engine::Reflector& r) override;

protected:
    bool isPressed = false;  // from a pointer-down on the interactable button until up or disable
};

}  // namespace KilnExtension::Animation
