// A sweeping arm that turns about one of its own axes every physics step.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/interactable/Direction.h"

class Swiper : public engine::Behaviour {
public:
    float rotateSpeed = 90;                     // [degrees/s of game time]
    Direction rotateDirection = Direction::Up;  // axis of its own frame

    void FixedUpdate() override;
    void Reflect(engine::Reflector& r) override;
};
