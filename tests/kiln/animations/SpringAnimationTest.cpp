// The one-shot spring: up and back down on real time, finishing a running spring before it
// starts over.
#include "kiln/animations/SpringAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace KilnExtension::Animation {
namespace {

// One spring is played on a fresh object with the time scale at zero, so whatever moves it must
// come from the real time that RunRealTime feeds to the loop. Tests start it with Play, advance
// part of the way, then check the scale and how often the finish callback ran. Ending by itself,
// by Stop or by another Play leads to the same end state: resting scale, callback run once.
class SpringAnimationTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    SpringAnimationTest() {
        spring = engine::GameObject::Create("Trampoline")->AddComponent<SpringAnimation>();
        engine::Time::SetTimeScale(0);  // springs run while the game is paused
    }
    // Runs whole frames and rounds up: 0.1 s is 6.4 frames, so 7 are run, about 0.109 s. A frame
    // of 1/64 s is exact in binary, so the sum doesn't drift.
    void RunRealTime(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) loop.AdvanceRealTime(kFrame);
    }
    engine::Vector3 Scale() const { return spring->transform()->localScale(); }

    engine::Loop loop;
    SpringAnimation* spring = nullptr;
};

TEST_F(SpringAnimationTest, GrowsToTheTopThenSettlesAtRestAndFinishesOnce) {
    int finished = 0;
    spring->Play([&] { ++finished; });
    EXPECT_TRUE(spring->IsPlaying());
    RunRealTime(0.1f);
    EXPECT_NEAR(Scale().x, 1.2f, 0.01f);
    RunRealTime(0.1f);
    EXPECT_GT(Scale().x, 1.0f);
    EXPECT_LT(Scale().x, 1.2f);
    EXPECT_EQ(finished, 0);
    RunRealTime(0.15f);
    EXPECT_EQ(Scale(), engine::Vector3::one());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(spring->IsPlaying());
    RunRealTime(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(engine::Time::time(), 0.0f);
}

TEST_F(SpringAnimationTest, PlayingAgainFinishesTheRunningSpringFirst) {
    int first = 0, second = 0;
    spring->Play([&] { ++first; });
    RunRealTime(0.05f);  // on the way up
    spring->Play([&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Scale(), engine::Vector3::one()) << "starts over from the resting scale";
    // By now the first spring would be about 0.17 s old and past its top; still running, it would
    // pull the scale away from 1.2.
    RunRealTime(0.1f);
    EXPECT_NEAR(Scale().x, 1.2f, 0.01f) << "only the new spring drives the scale";
    RunRealTime(0.3f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Scale(), engine::Vector3::one());
}

TEST_F(SpringAnimationTest, StopSettlesAtRestAtOnce) {
    int finished = 0;
    spring->Play([&] { ++finished; });
    RunRealTime(0.08f);
    spring->Stop();
    EXPECT_EQ(Scale(), engine::Vector3::one());
    EXPECT_EQ(finished, 1);
    spring->Stop();
    EXPECT_EQ(finished, 1);
}

TEST_F(SpringAnimationTest, SetUpScaleSpringsFromTheCurrentScale) {
    spring->transform()->SetLocalScale({2, 2, 2});
    // Takes the current scale as the resting one, so it must follow SetLocalScale: rest 2, top 2 *
    // 1.5 = 3.
    spring->SetUpScale(1.5f);
    EXPECT_EQ(spring->originalScale, engine::Vector3(2, 2, 2));
    EXPECT_EQ(spring->scaleUp, engine::Vector3(3, 3, 3));
    spring->Play();
    RunRealTime(0.1f);
    EXPECT_NEAR(Scale().y, 3.0f, 0.02f);
    RunRealTime(0.25f);
    EXPECT_EQ(Scale(), engine::Vector3(2, 2, 2));
}

}  // namespace
}  // namespace KilnExtension::Animation
