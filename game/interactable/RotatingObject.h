// A spinning obstacle that keeps turning in real time, also while the game is paused.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/interactable/Direction.h"

class RotatingObject : public engine::Behaviour {
public:
    Direction rotateDirection = Direction::Up;  // axis of its own frame
    float rotationSpeed = 90;                   // [degrees/s]

    void Update() override;
    void Reflect(engine::Reflector& r) override;
};
