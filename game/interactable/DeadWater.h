// Dead water: the player who stands in it (not while jumping) goes back to the world's first land.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/player/IGroundObject.h"

class DeadWater : public engine::Behaviour, public IGroundObject {
public:
    // IslandManager::EnterHole(): the first land's start point, a soft tap and the fall-back check.
    void OnPlayerStanding(PlayerController* player) override;
};
