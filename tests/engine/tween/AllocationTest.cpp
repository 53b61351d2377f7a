// Once warm, running tweens allocate nothing per frame, and tweens made and killed every frame
// come from the pools.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/Virtual.h"

#include "tests/support/CountingAllocator.h"

using testsupport::allocations;
using testsupport::counting;

namespace {

using namespace engine;

// Steps the loop while a global counter records allocations, with an optional callback before each
// step. Counting is on only around these frames, so the set-up in the tests costs nothing. Both
// tests first run their load without judging it, letting pools and buffers grow, and then demand
// zero over 120 frames.
long CountAllocations(Loop& loop, int frames, void (*perFrame)(std::vector<Transform*>&),
                      std::vector<Transform*>& transforms) {
    allocations = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) {
        if (perFrame) perFrame(transforms);
        loop.Step(1.0f / 60);
    }
    counting = false;
    return allocations.load();
}

TEST(TweenAllocationTest, RunningTweensAllocateNothingPerFrame) {
    Loop loop;
    std::vector<Transform*> ts;
    for (int i = 0; i < 20; ++i) ts.push_back(GameObject::Create("T")->transform());
    int ticks = 0;
    for (int i = 0; i < 20; ++i) {
        Transform* t = ts[i];
        // Twenty objects over five kinds give four running tweens or sequences of each kind.
        switch (i % 5) {
            case 0:
                DOMove(t, {1, 2, 3}, 0.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
                break;
            case 1:
                Tweens::Sequence()
                    .Append(DOScale(t, 0.9f, 0.2f))
                    .AppendCallback([&ticks] { ++ticks; })
                    .Append(DOScale(t, 1, 0.2f))
                    .SetLoops(-1)
                    .SetUpdate(true);
                break;
            case 2:
                DOPath(t, {{1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, 0.5f, PathType::CatmullRom)
                    .SetLoops(-1)
                    .SetLookAt(0.1f);
                break;
            case 3:
                DOJump(t, {2, 0, 0}, 1, 2, 0.4f).SetLoops(-1);
                break;
            case 4:
                DOShakePosition(t, 0.5f, 1).SetLoops(-1);
                break;
        }
    }
    Virtual::Float(0, 1, 0.25f, [&ticks](float) { ++ticks; }).SetLoops(-1, LoopType::Incremental);
    // Thirty frames are about 0.5 s, roughly one loop of the longest tweens here. The 2 s measured
    // next therefore include loop restarts as well as plain updates.
    loop.Run(30, 1.0f / 60);
    EXPECT_EQ(CountAllocations(loop, 120, nullptr, ts), 0);
    // Guards against an empty success: tweens that did not run would allocate nothing either.
    EXPECT_GT(ticks, 0);
}

TEST(TweenAllocationTest, TweensMadeAndKilledEveryFrameComeFromThePools) {
    Loop loop;
    std::vector<Transform*> ts;
    for (int i = 0; i < 4; ++i) ts.push_back(GameObject::Create("T")->transform());
    // It captures nothing, which lets it convert to the plain function pointer that
    // CountAllocations takes.
    auto churn = [](std::vector<Transform*>& t) {
        // The move lasts about six frames but is killed after one, while the shorter tweens below
        // run out by themselves. Both ways of ending have to hand their memory back.
        Tweens::Kill(t[0]);
        DOMove(t[0], {1, 0, 0}, 0.1f).SetId(3);
        Tweens::Sequence().Append(DOScale(t[1], 2, 0.05f)).Join(DORotate(t[1], {0, 90, 0}, 0.05f));
        Tweens::DelayedCall(
            0.02f,
            [p = t[2]] {
                p->SetLocalPosition({0, 0, 0});
            },
            false);
        DOShakePosition(t[3], 0.05f, 1).SetId("shake");
    };
    // The result is ignored: the first frames may allocate until enough tweens overlap.
    CountAllocations(loop, 60, churn, ts);  // warm the pools
    EXPECT_EQ(CountAllocations(loop, 120, churn, ts), 0);
}

}  // namespace
