// Once warm, a frame with behaviours, waiting routines and hooks allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"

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

}  // namespace
