// Tween timelines in the frame loop: clocks, delay, loops, kill and complete, ids and targets,
// callbacks that change the tween set, and handles that know they are stale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/Virtual.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using ::testing::ElementsAre;
using tweentest::TweenTest;

namespace {

// Tests here make tweens on the fixture's `value` or on locals, run the loop in eighths of a
// second and compare values, handle state and the journal with sums that can be done by hand.
// Take() empties the journal, so a check after it sees just what ran since. Within a test `value`
// carries over from one tween to the next, and a new tween starts from wherever the last one left
// it.
class TweenTimingTest : public TweenTest {
protected:
    float value = 0;
    // The getter is read when the tween starts, not here, so a change to `value` before then moves
    // the start. `end` is absolute unless SetRelative is added.
    TweenHandle ToValue(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTimingTest, AValueTweenMovesLinearlyAndCompletesOnce) {
    TweenHandle h = ToValue(8, 1).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    // Eight frames cover the second, so the value gains 1 a frame: 2 after two frames, with a
    // quarter of the time elapsed.
    Frames(2);
    EXPECT_FLOAT_EQ(value, 2);
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.25f);
    EXPECT_FLOAT_EQ(h.ElapsedPercentage(), 0.25f);
    EXPECT_TRUE(h.IsPlaying());
    // Seven frames make 0.875 s, the last moment the tween is still alive; the eighth lands
    // exactly on 1 s.
    Frames(5);
    EXPECT_TRUE(h.IsActive());
    Frames(1);
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_FALSE(h.IsActive());  // auto-killed
    // Idle frames before the journal is read, so a callback that fired twice would show up.
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre("complete", "kill"));
}

TEST_F(TweenTimingTest, AtTimeScaleZeroGameTimeTweensStopAndRealTimeOnesRun) {
    float game = 0, real = 0;
    Tweens::To([&] { return game; }, [&](float v) { game = v; }, 1, 1);
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1).SetUpdate(true);
    // Without a third argument a delayed call runs on real time; the `false` below puts the other
    // one on the game clock.
    TweenHandle call = Tweens::DelayedCall(0.5f, Mark("real call"));
    Tweens::DelayedCall(0.5f, Mark("game call"), false);
    Frames(2);  // 0.25 s of both clocks
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.25f);

    Time::SetTimeScale(0);
    // These frames take real time from 0.25 to 0.5 s, which fires the real call, and
    // AdvanceRealTime adds the last 0.25 s. Game time stays at 0.25 s throughout.
    Frames(2);
    loop.AdvanceRealTime(0.25f);
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.75f);
    EXPECT_THAT(Take(), ElementsAre("real call"));
    EXPECT_FALSE(call.IsActive());

    Time::SetTimeScale(0.5f);
    // Four frames at half scale are 4 * 0.125 * 0.5 = 0.25 s, which brings the game clock to the
    // 0.5 s its call waits for.
    Frames(4);  // 0.25 s of game time
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_THAT(Take(), ElementsAre("game call"));
}

TEST_F(TweenTimingTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    TweenHandle made;
    bool once = false;
    Loop::ScopedHook maker(FrameOrder::EventSystem, [&] {
        // The hook runs in every frame, so without this guard each frame would make another tween.
        if (once) return;
        once = true;
        made = ToValue(1, 0.5f).SetUpdate(true).OnComplete(Note("done", true));
    });
    Frames(1);
    EXPECT_TRUE(made.IsActive());
    // The tween exists but the frame it was made in does not count towards it, even on real time.
    // Counting it would finish the tween one frame early, at 0.5 instead of 0.625 s.
    EXPECT_FLOAT_EQ(made.Elapsed(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(made.Elapsed(), kFrame);
    Frames(3);
    // Made at 0.125 s of real time, done half a second later.
    EXPECT_THAT(Take(), ElementsAre("done@0.625"));
}

TEST_F(TweenTimingTest, DelayWaitsThenReadsTheStartValue) {
    TweenHandle h = ToValue(10, 1).SetDelay(0.5f).OnStart(Note("start"));
    // Half of the delay. Elapsed() leaves the delay out, so it still reads 0.
    Frames(2);
    value = 6;  // changed during the delay: the tween starts from here
    EXPECT_FLOAT_EQ(h.Elapsed(), 0);
    // The delay ends exactly with this frame: OnStart runs, but no time is left over to move the
    // value off 6.
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("start@0.5"));
    EXPECT_FLOAT_EQ(value, 6);
    // Half of the way from 6 to 10. Had the start been read at creation, this would be 5.
    Frames(4);
    EXPECT_FLOAT_EQ(value, 8);
    // A delay that ends mid-frame lets the rest of that frame count.
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetDelay(0.1f);
    // The frame lasts 0.125 s and the delay takes 0.1 s of it, so 0.025 s reaches the tween. 0.1
    // is not binary-exact, hence the tolerance.
    Frames(1);
    EXPECT_NEAR(other, 0.025f, 1e-6f);
}

TEST_F(TweenTimingTest, LoopsRestartYoyoAndIncrement) {
    // A 0 -> 1 InQuad tween of 1 s played 3 times, read at 0.5, 1.25, 2.5 and 4 s. A yoyo's
    // backward loop is the forward one mirrored in time: at 1.25 s it shows InQuad(0.75).
    struct Case {
        LoopType type;
        float at[4];
    };
    // Incremental adds the whole distance for every finished loop: 1 + 0.25 * 0.25 = 1.0625 at
    // 1.25 s, 2 + 0.25 at 2.5 s, and 3 at the end. Yoyo ends on 1 because its third loop runs
    // forward again.
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.0625f, 0.25f, 1}},
        {LoopType::Yoyo, {0.25f, 0.5625f, 0.25f, 1}},
        {LoopType::Incremental, {0.25f, 1.0625f, 2.25f, 3}},
    };
    const float times[] = {0.5f, 1.25f, 2.5f, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The previous case left its own end value here, and the new tween would start from it.
        value = 0;
        int steps = 0;
        TweenHandle h =
            ToValue(1, 1).SetLoops(3, c.type).SetEase(Ease::InQuad).OnStepComplete([&] { ++steps; });
        float now = 0;
        for (int i = 0; i < 4; ++i) {
            // The gaps are whole numbers of frames (4, 6, 10 and 12), so the cast drops nothing.
            Frames(static_cast<int>((times[i] - now) / kFrame));
            now = times[i];
            EXPECT_NEAR(value, c.at[i], 1e-5f) << "at " << times[i];
        }
        // The last loop counts as a step too, although the tween completes with it.
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTimingTest, EndlessLoopsRunUntilKilledAndIgnoreComplete) {
    TweenHandle h = ToValue(1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete(Mark("complete"));
    // 40 frames are 5 s, or ten loops of 0.5 s.
    Frames(40);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(h.CompletedLoops(), 10);
    EXPECT_TRUE(std::isinf(h.Duration()));
    // An endless tween has no end to jump to, so this leaves it running and reports nothing. Only
    // a kill stops it.
    h.Complete();
    EXPECT_TRUE(h.IsActive());
    h.Kill();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TweenTimingTest, KillWithoutCompletingRunsOnlyOnKill) {
    TweenHandle h = ToValue(1, 1).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    Frames(4);
    h.Kill();
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(h.IsActive());
    // A handle also converts to false once its tween is gone.
    EXPECT_FALSE(h);
    h.Kill();  // a stale handle does nothing
    h.Complete();
    Frames(10);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_THAT(Take(), ElementsAre("kill"));

    // This one starts from the 0.5 left above. Kill(true) jumps to the end first, so OnComplete
    // runs before OnKill.
    TweenHandle k = ToValue(2, 1).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    Frames(1);
    k.Kill(true);
    EXPECT_FLOAT_EQ(value, 2);
    EXPECT_THAT(Take(), ElementsAre("complete", "kill"));
}

TEST_F(TweenTimingTest, CompleteJumpsToTheEndAndReportsOnce) {
    TweenHandle h = ToValue(4, 1)
                        .SetLoops(2, LoopType::Yoyo)
                        .OnStart(Mark("start"))
                        .OnComplete(Mark("complete"))
                        .OnKill(Mark("kill"));
    h.Complete();               // before it ever started
    EXPECT_FLOAT_EQ(value, 0);  // two yoyo loops end where they began
    EXPECT_THAT(Take(), ElementsAre("start", "complete", "kill"));
    h.Complete();
    EXPECT_TRUE(Take().empty());

    // Without auto-kill it stays at its end and can be replayed.
    TweenHandle keep = ToValue(4, 1).SetAutoKill(false).OnComplete(Mark("complete"));
    keep.Complete();
    // Already at its end, so this reports nothing: the two entries expected below come from the
    // first Complete and from the replay.
    keep.Complete();
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(keep.IsComplete());
    EXPECT_FALSE(keep.IsPlaying());
    EXPECT_FLOAT_EQ(value, 4);
    // Restart returns to the start value read the first time, 0, and not to the current 4.
    keep.Restart();
    EXPECT_FLOAT_EQ(value, 0);
    Frames(8);
    EXPECT_FLOAT_EQ(value, 4);
    EXPECT_THAT(Take(), ElementsAre("complete", "complete"));
}

TEST_F(TweenTimingTest, GotoPauseAndRewindMoveWithoutCallbacks) {
    TweenHandle h = ToValue(1, 1).SetLoops(2).OnComplete(Mark("complete")).OnStepComplete(Mark("step"));
    // A quarter into the second loop. The jump passes the end of the first loop without
    // OnStepComplete and leaves the tween paused.
    h.Goto(1.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FALSE(h.IsPlaying());
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.25f);
    h.Play();
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.5f);
    h.Goto(5);  // past the end: at the end, alive, paused
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_TRUE(h.IsActive());
    h.Rewind();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(Take().empty());
    // Playing resumes from zero with both loops ahead, so one second gives one step and no
    // completion.
    h.TogglePause();
    Frames(8);
    EXPECT_THAT(Take(), ElementsAre("step"));
}

TEST_F(TweenTimingTest, RelativeIntAndZeroDurationTweens) {
    value = 3;
    // Relative to the 3 set above, the end is 5; after 0.375 s the value is 3 + 2 * 0.375 = 3.75.
    ToValue(2, 1).SetRelative();
    int count = 0;
    Tweens::To([&] { return count; }, [&](int v) { count = v; }, 10, 1);
    Frames(3);
    EXPECT_FLOAT_EQ(value, 3.75f);
    EXPECT_EQ(count, 4);  // 3.75 rounds to 4
    Frames(5);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(count, 10);

    // With no duration, one frame is enough to reach the end, complete and auto-kill.
    TweenHandle now = ToValue(-1, 0).OnComplete(Mark("done"));
    Frames(1);
    EXPECT_FLOAT_EQ(value, -1);
    EXPECT_FALSE(now.IsActive());
    EXPECT_THAT(Take(), ElementsAre("done"));
}

TEST_F(TweenTimingTest, ADestroyedTargetKillsItsTween) {
    Transform* t = MakeTransform();
    TweenHandle move = DOMove(t, {8, 0, 0}, 1).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    // A value tween has no object of its own; SetTarget ties its life to this one.
    TweenHandle bound = ToValue(1, 1).SetTarget(t->gameObject()).OnKill(Mark("bound kill"));
    Frames(2);
    Object::Destroy(t->gameObject());
    Frames(1);  // destroyed at the end of this frame
    EXPECT_TRUE(move.IsActive());
    // The tweens still moved in the frame that destroyed the object, to 0.375. This frame finds
    // the target gone and kills them before they move again, with OnKill but without OnComplete.
    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_THAT(Take(), ElementsAre("kill", "bound kill"));
    EXPECT_FLOAT_EQ(value, 0.375f);  // stopped where it was
}

TEST_F(TweenTimingTest, IdsAndTargetsSelectTweens) {
    Transform* a = MakeTransform("A");
    Transform* b = MakeTransform("B");
    DOMove(a, {1, 0, 0}, 1).SetId("bot_climb_id_7");
    DOScale(a, 2, 1).SetId("bot_climb_id_7");
    DOMove(b, {1, 0, 0}, 1).SetId(7);
    // Paused tweens count as active but not as playing.
    ToValue(1, 1).SetId(7).Pause();
    EXPECT_EQ(Tweens::TotalActiveTweens(), 4);
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 3);
    EXPECT_TRUE(Tweens::IsTweening(7));
    EXPECT_TRUE(Tweens::IsTweening("bot_climb_id_7"));
    EXPECT_FALSE(Tweens::IsTweening("bot_climb_id_8"));
    EXPECT_TRUE(Tweens::IsTweening(b));

    // The count covers tweens that change state: of the two with id 7 one is already paused. Play
    // then wakes both.
    EXPECT_EQ(Tweens::Pause(7), 1);
    EXPECT_FALSE(Tweens::IsTweening(7, true));
    EXPECT_EQ(Tweens::Play(7), 2);
    EXPECT_EQ(Tweens::Kill("bot_climb_id_7"), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    // Completing b's move also auto-kills it, so the Kill by id below finds just the value tween
    // and takes it to 1.
    EXPECT_EQ(Tweens::Complete(b), 1);
    tweentest::ExpectNear(b->position(), {1, 0, 0});
    EXPECT_EQ(Tweens::Kill(7, true), 1);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTimingTest, CallbacksMayCreateAndKillTweensDuringTheUpdate) {
    TweenHandle victim = ToValue(100, 10).OnKill(Mark("victim killed"));
    // A callback killing its own tween in OnUpdate stops it there.
    int updates = 0;
    // Declared before it is assigned, because the callback needs the handle to its own tween.
    TweenHandle self;
    self = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1).OnUpdate([&] {
        if (++updates == 2) self.Kill();
    });
    TweenHandle chained;
    float second = 0;
    TweenHandle first = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.25f).OnComplete([&] {
        chained = Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1, 0.5f);
        victim.Kill();
        Tweens::KillAll();  // the new tween too, and this one while its callback runs
        // Made after the purge: it first moves in the next frame.
        chained = Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1, 0.5f);
    });
    // `first` completes in the second frame. The victim reports once, although both Kill and
    // KillAll went over it.
    Frames(2);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(updates, 2);
    EXPECT_THAT(Take(), ElementsAre("victim killed"));
    EXPECT_TRUE(chained.IsActive());
    EXPECT_FLOAT_EQ(second, 0);
    // 0.25 s of the new 0.5 s tween.
    Frames(2);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTimingTest, ACallbackThatMovesItsOwnTweenEndsTheMoveUnderWay) {
    TweenHandle h;
    // Without auto-kill the tween survives its completion, so a second report in the later frames
    // would be seen.
    h = ToValue(1, 1).SetAutoKill(false).OnComplete(Mark("complete")).OnUpdate([&] {
        if (value > 0.2f) h.Complete();
    });
    // The second frame brings 0.25, and the callback jumps to 1. The step it interrupted must not
    // write its own value or complete again afterwards.
    Frames(2);
    EXPECT_FLOAT_EQ(value, 1);
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("complete"));

    // A sequence restarted by its own callback starts over instead of running on.
    SequenceHandle s;
    int restarts = 0;
    s = Tweens::Sequence()
            .AppendInterval(0.25f)
            .AppendCallback([&] {
                if (++restarts < 3) s.Restart();
            })
            .AppendCallback(Mark("past"));
    // The first two passes restart at 0.25 s, before "past" is reached; the third runs through.
    // Eight frames leave room for all three.
    Frames(8);
    EXPECT_EQ(restarts, 3);
    EXPECT_THAT(Take(), ElementsAre("past"));
}

TEST_F(TweenTimingTest, AFailingCallbackIsLoggedAndTheTweenGoesOn) {
    LogCapture log;
    int updates = 0;
    ToValue(1, 0.5f).OnUpdate([&] {
        ++updates;
        throw std::runtime_error("boom");
    });
    // Four frames are the tween's whole length: one logged error per update, and the value still
    // arrives.
    Frames(4);
    EXPECT_EQ(updates, 4);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(log.Count("[Tween] A tween callback failed: boom", LogType::Error), 4);
}

TEST_F(TweenTimingTest, AStaleHandleNeverReachesTheTweenThatReusedItsObject) {
    TweenHandle old = ToValue(1, 1);
    old.Kill();
    float other = 0;
    // The new tween may take over the killed one's object, so nothing done through `old` may touch
    // it. Endless loops or the "wrong" callback leaking through would show in the checks below.
    TweenHandle fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    old.Kill();
    old.Pause();
    old.SetLoops(-1).OnComplete(Mark("wrong"));
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == fresh);
    Frames(8);
    EXPECT_FLOAT_EQ(other, 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TweenTimingTest, VirtualTweensAndTheDefaultEase) {
    std::vector<float> seen;
    Virtual::Float(10, 20, 0.5f, [&](float v) { seen.push_back(v); });
    // The callback gets one value per frame, beginning after the first step: the start value 10 is
    // not reported.
    Frames(4);
    EXPECT_THAT(seen, ElementsAre(12.5f, 15, 17.5f, 20));
    EXPECT_FLOAT_EQ(Virtual::EasedValue(0, 10, 0.5f, Ease::InQuad), 2.5f);

    Tweens::defaultEaseType = Ease::OutQuad;
    ToValue(1, 1);
    // Halfway, OutQuad gives 1 - 0.5 * 0.5 = 0.75 where Linear would give 0.5.
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.75f);
    // The default ease is shared by all tests, so Clear has to put it back as well.
    Tweens::Clear();
    EXPECT_EQ(Tweens::defaultEaseType, Ease::Linear);
}

TEST_F(TweenTimingTest, LoopResetClearsEveryTween) {
    TweenHandle h = ToValue(1, 1).OnKill(Mark("kill"));
    loop.Reset();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_TRUE(Take().empty());  // torn down, not killed by the game
}

}  // namespace
