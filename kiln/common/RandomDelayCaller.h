// A game-time timer whose delay is drawn anew, uniformly between two bounds (both included),
// each time it re-arms. A new one is due at once.
#pragma once

#include "kiln/common/Caller.h"

namespace KilnExtension {

class RandomDelayCaller : public Caller {
public:
    RandomDelayCaller() = default;
    RandomDelayCaller(float timeDelayMin, float timeDelayMax)
        : timeDelayMin(timeDelayMin), timeDelayMax(timeDelayMax) {}

    // Due time = game time + a delay drawn from [timeDelayMin, timeDelayMax] (engine::Random).
    void ResetNextTime() override;
    // Sets both bounds; the due time is not changed.
    void SetTime(float timeMin, float timeMax) {
        timeDelayMin = timeMin;
        timeDelayMax = timeMax;
    }
    float TimeDelayMin() const { return timeDelayMin; }
    float TimeDelayMax() const { return timeDelayMax; }

    void Reflect(engine::Reflector& r);

protected:
    float timeDelayMin = 0;  // shortest delay [s]; authored
    float timeDelayMax = 0;  // longest delay [s], >= timeDelayMin; authored
};

}  // namespace KilnExtension
