// Work on another thread in a simulated run: its result reaches the game in the frame after it
// began however long the thread takes, a result that ran out of its limit only at the simulated
// end of that limit, and a real-time run never waits.
#include "engine/core/OutsideWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"

using engine::OutsideWork;

namespace {

class OutsideWorkTest : public ::testing::Test {
protected:
    ~OutsideWorkTest() override {
        for (auto& t : threads) t.join();
        OutsideWork::SetSimulated(false);
    }
    // Work that reports after `wallSeconds` from a thread of its own; `frameSeen` gets the frame
    // in which its result ran on the main thread.
    void Start(double limit, double wallSeconds, bool hitLimit, std::int64_t& frameSeen) {
        const std::uint64_t id = OutsideWork::Begin(limit);
        threads.emplace_back([id, wallSeconds, hitLimit, &frameSeen] {
            std::this_thread::sleep_for(std::chrono::duration<double>(wallSeconds));
            OutsideWork::Finish(
                id, [&frameSeen] { frameSeen = engine::Time::frameCount(); }, hitLimit);
        });
    }

    engine::Loop loop;  // 1/60 s frames
    std::vector<std::thread> threads;
};

TEST_F(OutsideWorkTest, ASimulatedRunWaitsForTheResultAndAGiveUpLandsOnItsLimit) {
    OutsideWork::SetSimulated(true);
    loop.Step();  // frame 1
    std::int64_t quick = -1, slow = -1, timedOut = -1;
    Start(10, 0.01, false, quick);
    Start(10, 0.3, false, slow);
    Start(0.5, 0.05, true, timedOut);  // 0.5 s = 30 frames
    for (int i = 0; i < 40; ++i) loop.Step();
    EXPECT_EQ(quick, 2);
    EXPECT_EQ(slow, 2) << "the loop held frame 2 until the slow thread reported";
    EXPECT_EQ(timedOut, 31);
    EXPECT_EQ(OutsideWork::InFlight(), 0u);
}

TEST_F(OutsideWorkTest, DroppedWorkAndARealTimeRunDoNotHoldTheLoop) {
    OutsideWork::SetSimulated(true);
    const std::uint64_t dropped = OutsideWork::Begin(30);
    OutsideWork::Drop(dropped);
    OutsideWork::Finish(dropped, [] { ADD_FAILURE() << "a dropped result never runs"; });
    loop.Run(2);

    OutsideWork::SetSimulated(false);
    std::int64_t seen = -1;
    Start(10, 0.3, false, seen);
    const auto start = std::chrono::steady_clock::now();
    loop.Run(3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(seen, -1);
    threads.back().join();
    threads.pop_back();
    loop.Step();
    EXPECT_EQ(seen, engine::Time::frameCount()) << "posted at once, run at the next drain";
}

}  // namespace
