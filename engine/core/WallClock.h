// The real clock: a frame lasts as long as it took since the previous one began.
#pragma once

#include <chrono>

#include "engine/core/IClock.h"

namespace engine {

class WallClock : public IClock {
public:
    WallClock() : start(std::chrono::steady_clock::now()), lastFrame(start) {}

    double Now() const override { return Seconds(std::chrono::steady_clock::now() - start); }
    double BeginFrame() override {
        auto t = std::chrono::steady_clock::now();
        double d = Seconds(t - lastFrame);
        lastFrame = t;
        return d;
    }

private:
    static double Seconds(std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double>(d).count();
    }
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastFrame;
};

}  // namespace engine
