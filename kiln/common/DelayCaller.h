// A game-time timer with a fixed delay: it fires at most once per `timeDelay` seconds. A new
// one is due at once (its due time is 0).
#pragma once

#include "kiln/common/Caller.h"

namespace KilnExtension {

class DelayCaller : public Caller {
public:
    DelayCaller() = default;
    explicit DelayCaller(float timeDelay) : timeDelay(timeDelay) {}

    // Due time = game time + timeDelay.
    void ResetNextTime() override;
    // Both set the delay; the due time is not changed.
    void SetDelayTime(float time) { timeDelay = time; }
    void SetTimeDelay(float time) { timeDelay = time; }
    float TimeDelay() const { return timeDelay; }

    void Reflect(engine::Reflector& r);

protected:
    float timeDelay = 0;  // delay between two firings [s], >= 0; authored
};

}  // namespace KilnExtension
