// Game-time timers: strictly-after firing, re-arming, random delays, and standing still while
// the game is paused.
#include "kiln/common/Caller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "kiln/common/DelayCaller.h"
#include "kiln/common/FrameDelayer.h"
#include "kiln/common/RandomDelayCaller.h"

namespace KilnExtension {
namespace {

// These tests step a loop by chosen frame lengths and ask timers whether they may fire, comparing
// due times exactly or as a pattern of fired and silent frames. The timers read the global game
// time, so the loop must be stepped before each question, and several timers asked in one frame
// see the same time. FrameDelayer is tested apart, since it counts calls and needs no loop.
class CallerTest : public ::testing::Test {
protected:
    // Frame durations that are exact in binary keep game time exact.
    void StepTo(float gameTime) {
        while (engine::Time::time() < gameTime) loop.Step(0.125f);
    }
    // Which of `frames` frames of 0.25 s (after one first frame) see the caller fire: "x" or ".".
    std::string FiringPattern(Caller& caller, int frames) {
        std::string pattern;
        // The step comes before the call, so from time 0 the first character stands for 0.25 s,
        // the second for 0.5 s, and so on.
        for (int i = 0; i < frames; ++i) {
            loop.Step(0.25f);
            pattern += caller.Call() ? 'x' : '.';
        }
        return pattern;
    }
    engine::Loop loop;
};

TEST_F(CallerTest, FiresOnlyStrictlyAfterTheDueTime) {
    StepTo(2.0f);
    ASSERT_EQ(engine::Time::time(), 2.0f);
    DelayCaller caller(1.0f);
    caller.SetNextTime(2.0f);
    EXPECT_FALSE(caller.CanCall());
    EXPECT_FALSE(caller.Call());
    EXPECT_EQ(caller.NextTime(), 2.0f) << "a call that does not fire changes nothing";
    EXPECT_EQ(caller.GetTimeLeft(), 0.0f);

    loop.Step(0.125f);
    EXPECT_EQ(caller.GetTimeLeft(), -0.125f);
    EXPECT_TRUE(caller.Call());
    // Re-arming counts from the moment of firing, 2.125 + 1, and not from the old due time of 2,
    // so lateness is carried forward.
    EXPECT_EQ(caller.NextTime(), 3.125f);

    Caller plain;  // never re-arms
    EXPECT_TRUE(plain.Call());
    EXPECT_TRUE(plain.Call());
}

TEST_F(CallerTest, NewDelayCallerFiresAtOnceThenOncePerDelay) {
    DelayCaller caller(1.0f);
    // Frames at 0.25, 0.5, ... 3.0: fires at 0.25, then at the first frame strictly after
    // 1.25 (1.5) and after 2.5 (2.75).
    EXPECT_EQ(FiringPattern(caller, 12), "x....x....x.");
}

TEST_F(CallerTest, RandomDelayWithEqualBoundsIsAFixedDelay) {
    DelayCaller fixed(0.75f);
    RandomDelayCaller random(0.75f, 0.75f);
    std::string fixedPattern, randomPattern;
    for (int i = 0; i < 40; ++i) {
        loop.Step(0.25f);
        // Both timers are asked in the same frame, so a difference in the patterns can only come
        // from how they re-arm.
        fixedPattern += fixed.Call() ? 'x' : '.';
        randomPattern += random.Call() ? 'x' : '.';
    }
    EXPECT_EQ(randomPattern, fixedPattern);
    EXPECT_EQ(random.NextTime(), fixed.NextTime());
}

TEST_F(CallerTest, RandomDelayStaysWithinItsBounds) {
    // A fixed seed gives the same draws in each run.
    engine::Random::InitState(7);
    RandomDelayCaller caller(0.5f, 2.0f);
    loop.Step(0.25f);
    float shortest = 10, longest = 0;
    for (int i = 0; i < 2000; ++i) {
        caller.ResetNextTime();
        const float delay = caller.NextTime() - engine::Time::time();
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
    }
    EXPECT_GE(shortest, 0.5f);
    EXPECT_LE(longest, 2.0f);
    // Staying inside the bounds is not enough: a timer stuck at 1 s would pass the two checks
    // above. With 2000 evenly spread draws over 1.5 s, the extremes lie about 0.001 s from the
    // bounds, far inside the 0.05 s allowed.
    EXPECT_LT(shortest, 0.55f);
    EXPECT_GT(longest, 1.95f);

    caller.SetTime(3.0f, 4.0f);
    EXPECT_EQ(caller.TimeDelayMin(), 3.0f);
    EXPECT_EQ(caller.TimeDelayMax(), 4.0f);
}

TEST_F(CallerTest, ChangingTheDelayKeepsTheDueTime) {
    DelayCaller caller(1.0f);
    loop.Step(0.25f);
    ASSERT_TRUE(caller.Call());
    const float due = caller.NextTime();
    // The timer fired at 0.25, so it is due at 1.25. Neither setter moves that.
    caller.SetDelayTime(5.0f);
    caller.SetTimeDelay(6.0f);
    EXPECT_EQ(caller.NextTime(), due);
    EXPECT_EQ(caller.TimeDelay(), 6.0f);
}

TEST_F(CallerTest, TimersStandStillWhileTimeScaleIsZero) {
    DelayCaller caller(1.0f);
    loop.Step(0.25f);
    ASSERT_TRUE(caller.Call());
    engine::Time::SetTimeScale(0);
    // These frames last 5 s in real time, but game time stays at 0.25 and the due time at 1.25,
    // which leaves 1 s.
    for (int i = 0; i < 20; ++i) loop.Step(0.25f);
    EXPECT_FALSE(caller.Call());
    EXPECT_EQ(caller.GetTimeLeft(), 1.0f);
    engine::Time::SetTimeScale(1);
    // Time resumes at 0.5, 0.75, 1.0 and 1.25, where the timer is due but not yet past, and it
    // fires at 1.5.
    EXPECT_EQ(FiringPattern(caller, 5), "....x");
}

TEST(FrameDelayerTest, TrueOnceInEveryDelayPlusOneCalls) {
    const struct {
        int delayNumber;
        const char* pattern;
    } cases[] = {{0, "xxxxxx"}, {1, ".x.x.x"}, {2, "..x..x..x"}, {4, "....x....x"}};
    for (const auto& c : cases) {
        // A new delayer for each row starts the count afresh. With delayNumber 2, two calls return
        // false and the third returns true, then the cycle repeats.
        FrameDelayer delayer;
        delayer.delayNumber = c.delayNumber;
        std::string pattern;
        for (std::size_t i = 0; i < std::string(c.pattern).size(); ++i)
            pattern += delayer.Check() ? 'x' : '.';
        EXPECT_EQ(pattern, c.pattern) << "delayNumber " << c.delayNumber;
    }
}

}  // namespace
}  // namespace KilnExtension
