// Once warm, a frame with behaviours, waiting routines and hooks allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CountingAllocator.h"

using testsupport::allocations;
using testsupport::counting;

namespace {

using namespace engine;

class Busy : public Behaviour {
public:
    int ticks = 0;
    bool ready = false;
    void Start() override {
        StartRoutine(IETick());
        StartRoutine(IEWait());
    }
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    Routine IETick() {
        for (;;) co_await NextFrame{};
    }
    Routine IEWait() {
        for (;;) {
            co_await WaitForSeconds{0.05f};
            co_await WaitUntil{[this] { return ticks > 0; }};
            co_await WaitForFixedUpdate{};
            co_await WaitForEndOfFrame{};
        }
    }
};

class Idle : public Behaviour {};

TEST(AllocationTest, AWarmFrameAllocatesNothing) {
    Loop loop;
    int hookRuns = 0;
    Loop::ScopedHook hook(FrameOrder::GameTweens, [&] { ++hookRuns; });
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("B");
        go->AddComponent<Busy>();
        go->AddComponent<Idle>();
    }
    loop.Run(30, 0.016f);
    allocations = 0;
    counting = true;
    loop.Run(60, 0.016f);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(hookRuns, 90);
}

// Starts a short routine on demand, as a probe or a bot's fall does: a wait, a nested routine.
class Restarter : public Behaviour {
public:
    int finished = 0;
    void Go(float seconds) { StartRoutine(IEShort(seconds, std::string(10, 'x'))); }
    Routine IEShort(float seconds, std::string label) {
        co_await WaitForSeconds{seconds};
        co_await IENested(label.size());
        ++finished;
    }
    Routine IENested(std::size_t n) {
        if (n > 0) co_await NextFrame{};
    }
};

TEST(AllocationTest, ARoutineStartedAgainReusesTheFramesOfItsLastRun) {
    Loop loop;
    auto* r = GameObject::Create("R")->AddComponent<Restarter>();
    // Two at once the first time, so the second round (one at a time) is served from the cache.
    r->Go(0.05f);
    r->Go(0.1f);
    loop.Run(30, 0.016f);
    ASSERT_EQ(r->finished, 2);
    allocations = 0;
    counting = true;
    for (int round = 0; round < 5; ++round) {
        r->Go(0.03f);
        loop.Run(6, 0.016f);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(r->finished, 7);
}

TEST(AllocationTest, QueuedCallbacksThatFitTheRingAllocateNothingAndRunInOrder) {
    Loop loop;
    std::vector<int> ran;
    ran.reserve(4 * MainThread::kCapacity);
    auto small = std::make_shared<int>(7);
    loop.Step(0.016f);
    allocations = 0;
    counting = true;
    // Captures of a shared pointer and a std::function (the size the services post) stay inline,
    // even with the ring filled to its last slot.
    for (std::size_t i = 0; i < MainThread::kCapacity; ++i)
        MainThread::Post(
            [&ran, small, i, fn = std::function<void()>()] { ran.push_back(static_cast<int>(i)); });
    loop.Step(0.016f);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    ASSERT_EQ(ran.size(), MainThread::kCapacity);
    EXPECT_EQ(ran.back(), static_cast<int>(MainThread::kCapacity) - 1);
    EXPECT_EQ(small.use_count(), 1);
}

TEST(AllocationTest, CallbacksBeyondTheRingOrTooLargeForASlotStillRunOnceInPostingOrder) {
    Loop loop;
    std::vector<int> ran;
    std::array<char, MainThread::kInlineBytes + 1> big{};
    big[0] = 1;
    const int total = static_cast<int>(MainThread::kCapacity) + 10;
    // Posted from another thread, past the ring's capacity, with large ones among the small ones.
    std::thread poster([&] {
        for (int i = 0; i < total; ++i) {
            if (i % 7 == 0)
                MainThread::Post([&ran, big, i] { ran.push_back(i * big[0]); });
            else
                MainThread::Post([&ran, i] { ran.push_back(i); });
        }
    });
    poster.join();
    EXPECT_EQ(MainThread::Pending(), static_cast<std::size_t>(total));
    MainThread::Post(std::function<void()>());  // empty: dropped, never called
    MainThread::Post(static_cast<void (*)()>(nullptr));
    EXPECT_EQ(MainThread::Pending(), static_cast<std::size_t>(total));
    // A callback that posts during the drain waits for the next one.
    MainThread::Post([&ran] { MainThread::Post([&ran] { ran.push_back(-1); }); });
    loop.Step(0.016f);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(MainThread::Pending(), 1u);
    loop.Step(0.016f);
    EXPECT_EQ(ran.back(), -1);
    // Dropped work is destroyed without running, the large kind included.
    auto watched = std::make_shared<int>(0);
    MainThread::Post([watched, big] { ++*watched; });
    MainThread::Discard();
    EXPECT_EQ(watched.use_count(), 1);
    EXPECT_EQ(*watched, 0);
}

}  // namespace
