// A timed power-up: how long it lasts once used and what it does to the player while it runs.
#pragma once

#include <string>

#include "kiln/datas/BaseData.h"

class PlayerController;

class BoosterData : public BaseData {
public:
    int TimeUse = 0;    // how long the booster lasts once used [s], >= 0
    std::string Usage;  // carried, not read by the game

    // Both ignore a missing player.
    virtual void Boost(PlayerController* player) = 0;
    virtual void RemoveBoost(PlayerController* player) = 0;

    void Reflect(engine::Reflector& r) override;
};
