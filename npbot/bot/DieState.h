// The bot lies dead until its revive time has passed.
#pragma once

#include "kiln/common/BaseState.h"

namespace NPBot {

class ParkourBot;

class DieState : public KilnExtension::BaseState<ParkourBot> {
public:
    void Enter() override;
    void HandleLogic() override;

    float TimeEnter() const { return timeEnter; }

private:
    float timeEnter = 0;  // game time [s]
};

}  // namespace NPBot
