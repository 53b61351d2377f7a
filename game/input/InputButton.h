// An on-screen player button (jump, up, down): a shrinking toolkit button that reports its
// presses to the input manager under its identifier.
#pragma once

#include <string>

#include "kiln/animations/ButtonScale.h"

class InputButton : public KilnExtension::Animation::ButtonScale {
public:
    std::string ID;  // "Up", "Down" or "Jump" to have an effect

    // The button's own handling, then the record's down / up flag (also when not interactable:
    // the press is the player's, whatever the button shows).
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // Copies the pressed state into the record (only while an InputManager exists).
    void Update() override;
    // A button hidden while held (the walking set swapped for the flying one) gets no more
    // updates: its record is released here so the hold does not outlive the button.
    void OnDisable() override;

    void Reflect(engine::Reflector& r) override;
};
