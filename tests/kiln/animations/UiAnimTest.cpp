// The UI animation kit on the headless loop: dotted loading text, the countdown text, the flying
// points, the to-and-fro move and the named-event hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kiln/animations/FadingSpriteRenderer.h"
#include "kiln/animations/GetPointBar.h"
#include "kiln/animations/JumpIcon.h"
#include "kiln/animations/LoadingTextAnim.h"
#include "kiln/animations/Observer.h"
#include "kiln/animations/Timer.h"
#include "kiln/animations/YoYoAnimation.h"

namespace KilnExtension::Animation {
namespace {

// Each fixture test builds the objects it needs, starts one animation and advances the loop by
// real time, then compares the text, alpha, position or callback log with what that moment should
// show. The time scale stays at zero, so an animation that ran on game time would not move at all.
// Tests of plain calculations and of the event hub need no loop and stand outside the fixture.
class UiAnimTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 50.0f;
    UiAnimTest() { engine::Time::SetTimeScale(0); }  // everything here runs on real time
    void RunRealTime(float seconds) {
        // A frame of 1/50 s is not exact in binary, so the sum can end a little under the target;
        // the small margin keeps that from adding an extra frame.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) loop.AdvanceRealTime(kFrame);
    }
    engine::Loop loop;
};

TEST_F(UiAnimTest, LoadingTextGrowsThreeDotsEveryHalfSecondAndStartsOver) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<LoadingTextAnim>();
    // The 0.01 s also puts each later reading just after a change of text (0.51 s, 1.01 s and so
    // on) instead of right on it.
    loop.AdvanceRealTime(0.01f);  // Start plays it
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(text->text());
        RunRealTime(0.5f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                              "Loading."}));
}

TEST_F(UiAnimTest, FadingSpriteBreathesBetweenItsAlphasForItsRoundsThenStopsFull) {
    struct Case {
        int loop;
        float timeDo, timeDo2, fade, fadeFull;
    } cases[] = {{2, 1, 1, 0.5f, 1}, {-1, 0.4f, 0.6f, 0.2f, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        auto* go = engine::GameObject::Create("Glow");
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        auto* anim = go->AddComponent<FadingSpriteRenderer>();
        anim->loop = c.loop;
        anim->timeDo = c.timeDo;
        anim->timeDo2 = c.timeDo2;
        anim->fade = c.fade;
        anim->fadeFull = c.fadeFull;
        loop.AdvanceRealTime(0.01f);  // Start plays it
        EXPECT_NEAR(sr->color().a, c.fade, 0.02f);
        RunRealTime(c.timeDo);
        EXPECT_NEAR(sr->color().a, c.fadeFull, 0.02f) << "up over timeDo";
        RunRealTime(c.timeDo2 / 2);
        // In the second case the alpha falls from 0.8 to 0.2 over 0.6 s, so after 0.3 s it should
        // be near 0.5.
        EXPECT_NEAR(sr->color().a, (c.fade + c.fadeFull) / 2, 0.03f) << "in-out sine: halfway at half time";
        RunRealTime(c.timeDo2 / 2);
        EXPECT_NEAR(sr->color().a, c.fade, 0.02f);
        // Long enough to outlast the two rounds of the first case, while the case with loop -1
        // must still be tweening.
        RunRealTime(10 * (c.timeDo + c.timeDo2));
        if (c.loop > 0) {
            EXPECT_FALSE(engine::Tweens::IsTweening(anim->GetInstanceID())) << "its rounds are over";
        } else {
            EXPECT_TRUE(engine::Tweens::IsTweening(anim->GetInstanceID())) << "for ever";
        }
        // Has to work in both states: on a tween that has already ended and on one still running.
        // Either way the sprite is left at fadeFull, not at the alpha it had reached.
        anim->Stop();
        EXPECT_FALSE(engine::Tweens::IsTweening(anim->GetInstanceID()));
        EXPECT_FLOAT_EQ(sr->color().a, c.fadeFull);
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(UiAnimTest, MinuteTimerCountsDownAndFinishesOneSecondAfterTheLastValue) {
    auto* go = engine::GameObject::Create("Countdown");
    auto* text = go->AddComponent<engine::Text>();
    auto* timer = go->AddComponent<Timer>();
    int finished = 0;
    // The first value is written inside the call, before any time passes. From there 75 takes 75
    // s: 74 values one second apart down to 00:01, then one more second before the callback. 00:00
    // is never shown.
    timer->CountDown(75, [&] { ++finished; });
    EXPECT_EQ(text->text(), "01:15");
    go->SetActive(false);  // keeps counting while its own object is hidden
    RunRealTime(1.0f);
    EXPECT_EQ(text->text(), "01:14");
    RunRealTime(73.0f);
    EXPECT_EQ(text->text(), "00:01");
    EXPECT_EQ(finished, 0);
    RunRealTime(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(text->text(), "00:01");
    RunRealTime(3.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(UiAnimTest, HaltedTimerResumesAndStoppedTimerNeverFinishes) {
    auto* go = engine::GameObject::Create("Countdown");
    auto* text = go->AddComponent<engine::Text>();
    auto* timer = go->AddComponent<Timer>();
    timer->SetType(TimerType::second);
    int finished = 0;
    timer->CountDown(3, [&] { ++finished; });
    // False only halts the count, so ContinueCountDown can pick it up; true, used further down,
    // ends it without calling the finish callback.
    timer->StopCountDown(false);
    RunRealTime(5.0f);
    EXPECT_EQ(text->text(), "3");
    // CurrentSecond is already one below the text: it holds the value to be shown next.
    EXPECT_EQ(timer->CurrentSecond(), 2);
    timer->ContinueCountDown();
    // A tenth of a second is enough, because a resumed count shows its waiting value at once
    // instead of starting with a full second's wait.
    RunRealTime(0.1f);
    EXPECT_EQ(text->text(), "2");
    timer->StopCountDown(true);
    RunRealTime(5.0f);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(timer->IsCounting());
}

TEST(TimerFormatTest, FormatsEachType) {
    struct Case {
        int second;
        TimerType type;
        const char* expected;
    };
    // 3725 is 3600 + 2 * 60 + 5, hence 01:02:05. The minute format has no hours to carry into, so
    // 6000 s gives 100 minutes, and a negative count is shown as zero.
    for (const Case& c : {Case{75, TimerType::minute, "01:15"}, Case{3725, TimerType::hour, "01:02:05"},
                          Case{42, TimerType::second, "42"}, Case{-3, TimerType::minute, "00:00"},
                          Case{6000, TimerType::minute, "100:00"}})
        EXPECT_EQ(Timer::GetCountDownFormat(c.second, c.type), c.expected) << c.second;
}

TEST_F(UiAnimTest, FivePointsReportFiveStepsThenFinishOnce) {
    auto* proto = engine::GameObject::Create("JumpIcon");
    proto->AddComponent<engine::RectTransform>();
    proto->AddComponent<engine::Image>();
    proto->AddComponent<JumpIcon>();
    auto iconTemplate = engine::Template::FromObject(proto);
    ASSERT_TRUE(iconTemplate);

    auto* bar = engine::GameObject::Create("Bar");
    bar->AddComponent<engine::RectTransform>();
    auto* dest = engine::GameObject::Create("Destination")->AddComponent<engine::RectTransform>();
    auto* points = bar->AddComponent<GetPointBar>();
    points->iconPrefab = iconTemplate;
    points->destination = dest;
    std::vector<std::string> calls;
    // Both callbacks write to one list, so the comparison also proves that the finish comes after
    // the fifth step and not merely that it comes once.
    points->Get(
        5, {10, 20, 0}, [&] { calls.push_back("step"); }, [&] { calls.push_back("finish"); });
    RunRealTime(3.0f);  // the last flight lasts 1 + 4 * 0.15 s
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "step", "step", "step", "step", "finish"}));
}

TEST_F(UiAnimTest, CenteredYoYoMovesBetweenHalfADistanceEitherSide) {
    auto* go = engine::GameObject::Create("Float");
    go->transform()->SetLocalPosition({0, 2, 0});
    auto* yoyo = go->AddComponent<YoYoAnimation>();
    yoyo->pivot = AnimPivot::Center;
    yoyo->distance = 1;
    // Both start outside the range of the movement, so the first sample replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 300; ++i) {
        loop.AdvanceRealTime(kFrame);
        float y = go->transform()->localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // The ends lie half the distance from the starting height: 2 - 0.5 and 2 + 0.5.
    EXPECT_NEAR(lo, 1.5f, 1e-3f);
    EXPECT_NEAR(hi, 2.5f, 1e-3f);
}

TEST(YoYoEndPointsTest, PivotAndReverseChooseTheEnds) {
    const engine::Vector3 p{1, 2, 3};
    // The negative pivot starts two units below the given point on X, 1 - 2 = -1, and ends at the
    // point itself.
    auto [a, b] = YoYoAnimation::EndPoints(p, 2, AnimAxis::X, AnimPivot::Negative, false);
    EXPECT_EQ(a, (engine::Vector3{-1, 2, 3}));
    EXPECT_EQ(b, p);
    // The positive pivot puts the far end at 3 + 2 = 5 on Z; with reverse set, that end comes
    // first and the given point last.
    auto [c, d] = YoYoAnimation::EndPoints(p, 2, AnimAxis::Z, AnimPivot::Positive, true);
    EXPECT_EQ(c, (engine::Vector3{1, 2, 5}));
    EXPECT_EQ(d, p);
}

TEST(ObserverTest, RaisesByNameAndUnregistersOneCallback) {
    Observer observer;
    std::string log;
    observer.RegisterEvent("hit", [&] { log += "a"; });
    // The returned id is what lets this callback be removed later while the other one under the
    // same name stays.
    int b = observer.RegisterEvent("hit", [&] { log += "b"; });
    observer.PatchEvent("hit");
    observer.PatchEvent("unknown");
    observer.UnregisterEvent("hit", b);
    // The id was real but the name is not known; like raising an unknown name, this must pass
    // without effect.
    observer.UnregisterEvent("unknown", b);
    observer.PatchEvent("hit");
    observer.ClearEvents();
    observer.PatchEvent("hit");
    // The first raise adds "ab" in order of registration, the second only "a" since b is gone, and
    // the one after ClearEvents adds nothing.
    EXPECT_EQ(log, "aba");
}

}  // namespace
}  // namespace KilnExtension::Animation
