// Sequences: where appended, joined, inserted and prepended items land on the timeline, when
// their callbacks run, nesting, loops, completion and the rules on what may be added.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/Virtual.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using ::testing::ElementsAre;
using tweentest::TweenTest;

namespace {

// Builds sequences, steps them in frames of an eighth of a second and compares the recorded
// callbacks with the expected order. Note records a name with the time of the frame that ran it,
// Mark the name alone, and Take returns what was recorded since the last call. A callback runs in
// the first frame that reaches its place, so one at 0 is reported at 0.125. Other tests read the
// transform between frames, which shows what start value each nested tween used.
class SequenceTest : public TweenTest {
protected:
    // A tween of `duration` seconds that only reports its start and end.
    TweenHandle Step(const std::string& name, float duration) {
        return Virtual::Float(0, 1, duration, [](float) {})
            .OnStart(Note(name + " start"))
            .OnComplete(Note(name + " end"));
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksLandWhereExpected) {
    // Join goes to the start of the last appended tween, Insert to an absolute time. Append goes
    // to the end of the timeline, which is 0.75 both for the interval and for c, so d ends at 1.
    SequenceHandle s = Tweens::Sequence()
                           .AppendCallback(Note("begin"))
                           .Append(Step("a", 0.5f))         // 0 .. 0.5
                           .Join(Step("b", 0.25f))          // 0 .. 0.25
                           .AppendInterval(0.25f)           // 0.5 .. 0.75
                           .AppendCallback(Note("cb"))      // 0.75
                           .Insert(0.25f, Step("c", 0.5f))  // 0.25 .. 0.75
                           .Append(Step("d", 0.25f))        // 0.75 .. 1
                           .InsertCallback(0.125f, Note("inserted"));
    s.OnComplete(Note("sequence end"));
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    // Ten frames are 1.25 s, beyond the end at 1, so a callback that ran again afterwards would
    // show up.
    Frames(10);
    // Within a frame the order is by place on the timeline, then by order of adding. At 0.75 "cb"
    // comes before "c end" because it was added before c.
    EXPECT_THAT(Take(), ElementsAre("begin@0.125", "a start@0.125", "b start@0.125", "inserted@0.125",
                                    "b end@0.25", "c start@0.25", "a end@0.5", "cb@0.75", "c end@0.75",
                                    "d start@0.75", "d end@1", "sequence end@1"));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependMovesEverythingLater) {
    // Each prepended item goes to the very front, so the last one added runs first. x moves to
    // 0.25 for the interval and to 0.5 for y, leaving y at 0 .. 0.25 and the gap between them.
    SequenceHandle s = Tweens::Sequence()
                           .Append(Step("x", 0.25f))
                           .PrependInterval(0.25f)
                           .Prepend(Step("y", 0.25f))
                           .PrependCallback(Note("first"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    Frames(6);
    EXPECT_THAT(Take(),
                ElementsAre("first@0.125", "y start@0.125", "y end@0.25", "x start@0.5", "x end@0.75"));
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReached) {
    Transform* t = MakeTransform();
    Tweens::Sequence()
        .Append(DOMoveX(t, 2, 0.5f))
        .Append(DOMoveX(t, 1, 0.5f).SetRelative())  // from where the first move ended
        .AppendInterval(0.25f)
        .Append(DOMoveY(t, 4, 0.25f).SetDelay(0.25f));  // its delay is its place: 1.5 .. 1.75
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 1);
    // At 0.75 s the second move is half done: 2, where the first ended, plus half of the relative
    // 1. A start read while building would have been 0 and given 0.5.
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 2.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 3);
    EXPECT_FLOAT_EQ(t->position().y, 0);
    // At 1.5 s the delay has only just run out, so y has not moved yet; one frame later it is
    // halfway to 4.
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().y, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(t->position().y, 2);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheCapturedStarts) {
    // A scale pulse: down to 0.9 and back, for ever.
    Transform* t = MakeTransform();
    int loops = 0;
    SequenceHandle s = Tweens::Sequence()
                           .Append(DOScale(t, 0.5f, 0.5f))
                           .Append(DOScale(t, 1, 0.5f))
                           .SetLoops(-1)
                           .OnStepComplete([&] { ++loops; });
    // One value per quarter second, 2.25 s in all. That is two full loops and a quarter of the
    // third, hence two step callbacks and a sequence still playing.
    const float expected[] = {0.75f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.75f, 1, 0.75f};
    for (float e : expected) {
        Frames(2);
        EXPECT_FLOAT_EQ(t->localScale().x, e) << "after " << s.Elapsed() << " s";
    }
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Transform* t = MakeTransform();
    Tweens::Sequence()
        .InsertCallback(0, Mark("zero"))
        .Append(DOMoveX(t, 1, 1))
        .AppendCallback(Mark("end"))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Mark("complete"));
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);
    // 1.25 s is a quarter second into the way back, so x is 1 - 0.25.
    Frames(6);
    EXPECT_FLOAT_EQ(t->position().x, 0.75f);
    Frames(6);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    // The turning point's callback runs once; the one at 0 on the way out and back.
    EXPECT_THAT(Take(), ElementsAre("zero", "end", "zero", "complete"));
}

TEST_F(SequenceTest, NestedSequencesLoopWithTheirParent) {
    Transform* t = MakeTransform();
    SequenceHandle inner = Tweens::Sequence().Append(DOMoveX(t, 1, 0.25f)).AppendCallback(Mark("inner"));
    SequenceHandle outer = Tweens::Sequence()
                               .Append(inner)
                               .Append(DOMoveX(t, 3, 0.25f))
                               .SetLoops(2)
                               .OnStepComplete(Mark("loop"));
    // At 0.375 s the second move is halfway from 1 to 3. The inner sequence takes up only its own
    // 0.25 s of the outer timeline, so one outer loop lasts 0.5 s.
    Frames(3);
    EXPECT_FLOAT_EQ(t->position().x, 2);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);  // second loop: back to the start, first move again
    Frames(3);
    EXPECT_FLOAT_EQ(t->position().x, 3);
    // The inner callback sits at 0.25 in the outer loop, before its end, and has to run again in
    // the second loop.
    EXPECT_THAT(Take(), ElementsAre("inner", "loop", "inner", "loop"));
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, CompleteRunsTheEndStepAndNestedCallbacksOnlyWhenAsked) {
    // A spring: up and back down; completing it while it runs lands at rest at once.
    Transform* t = MakeTransform();
    SequenceHandle spring = Tweens::Sequence()
                                .Append(DOScale(t, 1.2f, 0.2f).OnComplete(Mark("up done")))
                                .Append(DOScale(t, 1, 0.2f))
                                .AppendCallback(Mark("callback"))
                                .OnComplete(Mark("finish"));
    Frames(1);
    // Without the argument only the sequence's own OnComplete runs. "up done" and "callback" are
    // skipped, although the scale jumps past both to its final value.
    spring.Complete();
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    EXPECT_THAT(Take(), ElementsAre("finish"));
    EXPECT_FALSE(spring.IsActive());

    SequenceHandle again = Tweens::Sequence()
                               .Append(DOScale(t, 1.2f, 0.2f).OnComplete(Mark("up done")))
                               .Append(DOScale(t, 1, 0.2f))
                               .AppendCallback(Mark("callback"))
                               .OnComplete(Mark("finish"));
    // Nothing has run yet, so this one call plays the whole timeline, with the nested callbacks in
    // order and the sequence's own last.
    again.Complete(true);
    EXPECT_THAT(Take(), ElementsAre("up done", "callback", "finish"));
}

TEST_F(SequenceTest, AnEasedSequenceRemapsItsWholeTimeline) {
    Transform* t = MakeTransform();
    Tweens::Sequence().Append(DOMoveX(t, 1, 1)).SetEase(Ease::InQuad);
    // After 0.5 s InQuad gives 0.25, so the timeline stands at 0.25 s and the linear move inside
    // it at 0.25.
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 0.25f);
}

TEST_F(SequenceTest, WhatMayBeAddedAndWhoControlsNestedTweens) {
    LogCapture log;
    Transform* t = MakeTransform();
    TweenHandle move = DOMoveX(t, 1, 0.5f).OnKill(Mark("move killed"));
    SequenceHandle s = Tweens::Sequence().Append(move);
    // Only tweens that stand on their own are counted; a nested one goes with its sequence.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);  // the move now belongs to the sequence

    SequenceHandle other = Tweens::Sequence();
    other.Append(move);  // already in a sequence
    s.Append(s);         // itself
    // This one is allowed, so other holds s and s holds move. The rest of the test relies on that
    // chain.
    other.Append(s);
    s.Append(other);  // other now holds s: a cycle
    EXPECT_EQ(log.Count("in one sequence only", LogType::Error), 1);
    EXPECT_EQ(log.Count("cannot contain itself", LogType::Error), 2);

    // Kill and Pause on a nested tween have no effect: after two frames it is halfway through its
    // 0.5 s and still playing.
    move.Kill();  // nested: the sequence decides
    move.Pause();
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);
    EXPECT_TRUE(move.IsPlaying());

    s.AppendInterval(1);  // too late: it has started... via its parent
    other.AppendCallback([] {});
    EXPECT_EQ(log.Count("cannot change once it has started", LogType::Error), 2);

    // Killing the outermost sequence ends all three. The kill callback runs once, although
    // move.Kill() was also called earlier.
    other.Kill();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_THAT(Take(), ElementsAre("move killed"));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(SequenceTest, ASequenceKilledByItsOwnCallbackStopsThere) {
    // Declared before the chain because the callback captures it by reference and reads it when it
    // runs. A copy taken while building would be an empty handle.
    SequenceHandle s;
    s = Tweens::Sequence()
            .Append(Step("a", 0.25f))
            .AppendCallback([&] { s.Kill(); })
            .AppendCallback(Mark("never"))
            .Append(Step("b", 0.25f));
    Frames(4);
    // "never" sits at 0.25 like the kill, in the same frame, and must still be skipped. Four
    // frames would have reached the end of b.
    EXPECT_THAT(Take(), ElementsAre("a start@0.125", "a end@0.25"));
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
