// A spot on the course where a bot may choose to fall off or crash.
#pragma once

#include "engine/core/Behaviour.h"
#include "npbot/area/SuicideType.h"

namespace NPBot {

class BotSuicidePoint : public engine::Behaviour {
public:
    // Written "SuicideType" in content, as the field is named.
    NPBot::SuicideType SuicideType = NPBot::SuicideType::Fall;
    float CrashDistance = 0.5f;  // how far a crashing bot walks straight on before it dies [m], >= 0

    void Reflect(engine::Reflector& r) override;
};

}  // namespace NPBot
