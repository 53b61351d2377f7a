// The booster that grants the double jump while it runs.
#pragma once

#include "game/data/BoosterData.h"

class DoubleJumpBooster : public BoosterData {
public:
    void Boost(PlayerController* player) override;        // IsDoubleJumpOn = true
    void RemoveBoost(PlayerController* player) override;  // IsDoubleJumpOn = false
};
