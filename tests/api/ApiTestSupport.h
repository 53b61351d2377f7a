// Shared by the publishing-service tests: a loopback HTTP server whose answers a test scripts,
// a temporary save folder, and frame stepping that gives the network wall-clock time to answer.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Loop.h"
#include "tests/support/LoopbackServer.h"

namespace api_test {

using testsupport::Answer;
using testsupport::ScriptedServer;

// Steps 1/60 s frames until `done` holds, giving the network up to `wallSeconds` of real time.
inline bool StepUntil(engine::Loop& loop, const std::function<bool()>& done, double wallSeconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        loop.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("skyhop-api") {}
};

}  // namespace api_test
