// The bot runs toward its target; on its decision ticks it may start a suicide or a rest, and it
// completes targets it has reached.
#pragma once

#include "engine/core/Ref.h"
#include "kiln/common/BaseState.h"

namespace NPBot {

class BotSuicidePoint;
class ParkourBot;

class MoveState : public KilnExtension::BaseState<ParkourBot> {
public:
    void HandleLogic() override;

    // The last candidate suicide point found.
    BotSuicidePoint* suicidePoint() const { return candidate.get(); }

private:
    engine::Ref<BotSuicidePoint> candidate;
};

}  // namespace NPBot
