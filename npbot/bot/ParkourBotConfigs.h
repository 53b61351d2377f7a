// How a bot behaves at a given distance from the player: how often it throws itself off the
// course, how often it rests, and how fast it runs.
#pragma once

#include "engine/assets/Reflector.h"

namespace NPBot {

struct ParkourBotConfigs {
    float DieRatio = 0;    // chance that a due suicide check fires, 0..1
    float RestRatio = 0;   // chance that a due rest check (or a reached target) makes it rest, 0..1
    float MoveSpeed = 20;  // the agent's base speed [m/s], > 0

    void Reflect(engine::Reflector& r) {
        r.Field("DieRatio", DieRatio);
        r.Field("RestRatio", RestRatio);
        r.Field("MoveSpeed", MoveSpeed);
    }
};

}  // namespace NPBot
