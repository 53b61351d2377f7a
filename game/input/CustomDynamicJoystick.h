// A joystick whose ring appears under the finger and follows a thumb that pulls past the move
// threshold, so the stick never runs out of travel.
#pragma once

#include "engine/ui/joystick/Joystick.h"

class CustomDynamicJoystick : public engine::Joystick {
public:
    // Input length beyond which the ring is dragged along; stored as its absolute value.
    float MoveThreshold() const { return moveThreshold; }
    void SetMoveThreshold(float value);

    // Hides the ring until a finger lands.
    void SetUp() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void Reflect(engine::Reflector& r) override;

protected:
    void HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius,
                     const engine::ICameraProjector* cam) override;

    float moveThreshold = 1;  // [input length], >= 0
};
