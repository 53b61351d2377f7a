// Shared by the service tests: a loopback HTTP server whose answers a test scripts, a temporary
// save folder, and a pump that drains the main-thread queue while the network works.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/MainThread.h"
#include "tests/support/LoopbackServer.h"

namespace skyhop_test {

using testsupport::Answer;
using testsupport::Received;
using testsupport::ScriptedServer;

struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("skyhop-services") {}
};

inline bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThread::Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::MainThread::Drain();
    return done();
}

}  // namespace skyhop_test
