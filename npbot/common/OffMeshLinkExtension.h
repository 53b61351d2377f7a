// Marks a navigation link whose jump is higher than the bot's usual hop.
#pragma once

#include "engine/core/Behaviour.h"

namespace NPBot {

class OffMeshLinkExtension : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(OffMeshLinkExtension, engine::Behaviour)

    float BonusForce = 0;  // height added to the bot's jumpForce across this link [m]

    void Reflect(engine::Reflector& r) override;
};

}  // namespace NPBot
