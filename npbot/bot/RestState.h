// The bot pauses its decisions for a random time; the agent runs on to its current target.
#pragma once

#include "kiln/common/BaseState.h"

namespace NPBot {

class ParkourBot;

class RestState : public KilnExtension::BaseState<ParkourBot> {
public:
    void Enter() override;
    void HandleLogic() override;

    float TimeEnter() const { return timeEnter; }
    float TimeRest() const { return timeRest; }

private:
    float timeEnter = 0;  // game time [s]
    float timeRest = 0;   // [s]
};

}  // namespace NPBot
