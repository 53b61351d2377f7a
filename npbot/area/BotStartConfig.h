// Where a new bot starts relative to the player and how many stages it runs.
#pragma once

#include "engine/assets/Reflector.h"

namespace NPBot {

struct BotStartConfig {
    int StageOffset = 0;  // start stage - player stage
    int TotalStage = 0;   // stages to run before leaving, >= 0
    int MinStage = 0;     // start offset from the world's first stage when the player is near it

    void Reflect(engine::Reflector& r) {
        r.Field("StageOffset", StageOffset);
        r.Field("TotalStage", TotalStage);
        r.Field("MinStage", MinStage);
    }
};

}  // namespace NPBot
