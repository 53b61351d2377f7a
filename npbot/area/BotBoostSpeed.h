// A trigger on the course that gives a bot passing through it a speed boost.
#pragma once

#include "engine/core/Behaviour.h"

namespace NPBot {

// Bots only: the player carries no AgentController.
class BotBoostSpeed : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace NPBot
