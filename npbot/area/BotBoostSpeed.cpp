/*
 * Boosts an agent that enters the trigger; colliders whose own object has no AgentController are
 * ignored.
 */
#include "npbot/area/BotBoostSpeed.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "npbot/common/AgentController.h"

namespace NPBot {

void BotBoostSpeed::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) return;
    if (AgentController* controller = other->gameObject()->GetComponent<AgentController>())
        controller->Boost();
}

}  // namespace NPBot
