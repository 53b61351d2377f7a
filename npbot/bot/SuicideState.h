// The bot heads for its chosen suicide point and, once near it, crashes or falls.
#pragma once

#include "kiln/common/BaseState.h"

namespace NPBot {

class ParkourBot;

class SuicideState : public KilnExtension::BaseState<ParkourBot> {
public:
    static constexpr float StartDistanceSqr = 4;  // within 2 m of the point the act starts [m^2]

    void Enter() override { isPrepared = false; }
    void HandleLogic() override;

private:
    bool isPrepared = false;  // cleared on entry; read by nothing
};

}  // namespace NPBot
