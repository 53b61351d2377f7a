// A clock that moves only when told to: every frame of Loop::Step() lasts frameDuration.
#pragma once

#include "engine/core/IClock.h"

namespace engine {

class ManualClock : public IClock {
public:
    explicit ManualClock(double frameDuration = 1.0 / 60.0) : frameDuration(frameDuration) {}

    double Now() const override { return now; }
    double BeginFrame() override {
        now += frameDuration;
        return frameDuration;
    }
    void Advance(double seconds) override { now += seconds; }

    double frameDuration;  // [s], >= 0

private:
    double now = 0;
};

}  // namespace engine
