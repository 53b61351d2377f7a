// Routines: when each kind of wait resumes, nesting, and what happens to a routine whose object
// goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Starts small coroutines on a Recorder, steps the loop with fixed frame lengths and reads the
// journal or values written through pointers to see when they resumed. StartRoutine runs the body
// at once up to its first wait; from there the loop resumes it in the phase its wait belongs to. A
// coroutine keeps copies of its parameters but not what they point to, so locals passed by address
// must last as long as it can still be resumed. Stopping a routine destroys its suspended frame,
// which runs the destructors of its locals.
class RoutineTest : public CoreTest {};

// Stores the number of the frame in which the wait ended, so 0 in the caller's variable means it
// has not resumed.
Routine WaitGameTime(float seconds, int* doneFrame) {
    co_await WaitForSeconds{seconds};
    *doneFrame = static_cast<int>(Time::frameCount());
}

Routine WaitRealTime(float seconds, int* doneFrame) {
    co_await WaitForSecondsRealtime{seconds};
    *doneFrame = static_cast<int>(Time::frameCount());
}

// A 1 s game-time wait counts scaled time: at scale 2 a 0.1 s frame adds 0.2 s and the wait ends
// in frame 5, at 0.5 it ends in frame 20, and at 0 it gains nothing and is still pending after 40.
TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    struct Case {
        float timeScale;
        int gameFrame;  // frame of 0.1 s in which a 1 s game-time wait ends; 0 = not within 40
        int realFrame;
    };
    const Case cases[] = {{1, 10, 10}, {2, 5, 10}, {0.5f, 20, 10}, {0, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // Frame numbers start from 0 again, so the stored number equals the frames waited.
        loop.Reset();
        Recorder* host = Make("Host");
        host->recordFrameHooks = false;
        Time::SetTimeScale(c.timeScale);
        int gameFrame = 0, realFrame = 0;
        host->StartRoutine(WaitGameTime(1, &gameFrame));
        host->StartRoutine(WaitRealTime(1, &realFrame));
        loop.Run(40, 0.1f);
        EXPECT_EQ(gameFrame, c.gameFrame);
        EXPECT_EQ(realFrame, c.realFrame);
    }
}

TEST_F(RoutineTest, RealTimeAdvancedAloneMovesOnlyRealTimeWaits) {
    Recorder* host = Make("Host");
    int gameFrame = 0, realFrame = 0;
    host->StartRoutine(WaitGameTime(1, &gameFrame));
    host->StartRoutine(WaitRealTime(1, &realFrame));
    loop.AdvanceRealTime(0.6f);
    loop.AdvanceRealTime(0.6f);
    // Two advances of 0.6 s pass 1 s in the second, and each counts as a frame.
    EXPECT_EQ(realFrame, 2);
    EXPECT_EQ(gameFrame, 0);
    EXPECT_EQ(Time::time(), 0.0f);
}

// The predicate captures the pointers by value and is held in the coroutine's own frame, so it
// stays valid across the suspension. It counts and journals its calls, which shows both how often
// and where in the frame it is polled.
Routine UntilFlag(Recorder* self, int* checks, bool* flag) {
    WaitUntil flagSet{[=] {
        ++*checks;
        self->Write("check");
        return *flag;
    }};
    co_await flagSet;
    self->Write("resumed");
}

// The predicate is polled between Update and LateUpdate. Two frames poll it, false then true, and
// a third adds nothing because the routine has ended, so the count stays at 2. FixedUpdate appears
// in just one of the compared frames, since two 0.01 s frames make one 0.02 s step.
TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrameAfterUpdate) {
    Recorder* a = Make("A");
    loop.Step(0.01f);
    Take();
    int checks = 0;
    bool flag = false;
    a->StartRoutine(UntilFlag(a, &checks, &flag));
    EXPECT_EQ(checks, 0);  // not in the frame it suspended (none is running here either)
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "A.Update", "A.check", "A.LateUpdate"));
    flag = true;
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.Update", "A.check", "A.resumed", "A.LateUpdate"));
    loop.Step(0.01f);
    EXPECT_EQ(checks, 2);
}

Routine Inner(Recorder* self) {
    self->Write("inner begins");
    co_await NextFrame{};
    self->Write("inner ends");
}

// Waits for Inner in two ways: awaited directly it runs as part of this routine, while through
// StartRoutine it is a routine of its own and its handle is awaited.
Routine Outer(Recorder* self) {
    self->Write("outer begins");
    co_await Inner(self);
    self->Write("outer resumes");
    RoutineHandle other = self->StartRoutine(Inner(self));
    co_await other;
    self->Write("outer ends");
}

// Entering a nested routine takes no extra frame, nor does going on after it ends: the first step
// journals the end of one Inner, the parent's resumption and the start of the next Inner together.
TEST_F(RoutineTest, NestedRoutinesRunAtOnceAndTheParentContinuesWhenTheyEnd) {
    Recorder* a = Make("A");
    a->recordFrameHooks = false;
    Take();
    RoutineHandle h = a->StartRoutine(Outer(a));
    EXPECT_THAT(Take(), ElementsAre("A.outer begins", "A.inner begins"));
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.inner ends", "A.outer resumes", "A.inner begins"));
    EXPECT_TRUE(h.IsRunning());
    loop.Step(0.01f);
    // The awaited handle is seen as finished in the same pass, after the routine it waits for.
    EXPECT_THAT(Take(), ElementsAre("A.inner ends", "A.outer ends"));
    EXPECT_FALSE(h.IsRunning());
}

// Exposes completion so that a test can decide the moment.
class TestOperation : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

// The shared pointer is taken by value, so the suspended coroutine holds its own share and the
// operation cannot vanish while it is awaited.
Routine AwaitOperation(Recorder* self, std::shared_ptr<TestOperation> op) {
    co_await op;
    self->Write("after op");
}

// Finish calls `completed` at once, but the waiting routine continues in the next frame. A second
// Finish does not call the listener again.
TEST_F(RoutineTest, AwaitingAnOperationResumesInTheFrameAfterItIsDone) {
    Recorder* a = Make("A");
    a->recordFrameHooks = false;
    Take();
    auto op = std::make_shared<TestOperation>();
    int completedCalls = 0;
    op->completed += [&](AsyncOperation* o) {
        EXPECT_EQ(o, op.get());
        ++completedCalls;
    };
    a->StartRoutine(AwaitOperation(a, op));
    loop.Run(3, 0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.Start"));
    op->Finish();
    op->Finish();
    EXPECT_EQ(completedCalls, 1);
    EXPECT_EQ(op->progress(), 1.0f);
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.after op"));

    // Already done: no suspension at all.
    a->StartRoutine(AwaitOperation(a, op));
    EXPECT_THAT(Take(), ElementsAre("A.after op"));
}

// Lives inside a coroutine frame and sets its flag when that frame is destroyed, whether the body
// ended or was stopped; `continued` in GuardedWait tells the two apart.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

Routine GuardedWait(bool* destroyed, bool* continued) {
    Sentinel s{destroyed};
    co_await WaitForSeconds{1};
    *continued = true;
}

// Five frames of 0.1 s leave the 1 s wait half done. Destroy takes effect by the end of the
// following step, and the handle can still be asked after its owner is gone. The final 20 frames,
// 2 s, would have been enough for the wait to end.
TEST_F(RoutineTest, DestroyingTheObjectMidWaitDestroysTheRoutineFrame) {
    Recorder* a = Make("A");
    bool destroyed = false, continued = false;
    RoutineHandle h = a->StartRoutine(GuardedWait(&destroyed, &continued));
    loop.Run(5, 0.1f);
    EXPECT_TRUE(h.IsRunning());
    Object::Destroy(a->gameObject());
    loop.Step(0.1f);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.IsRunning());
    loop.Run(20, 0.1f);
    EXPECT_FALSE(continued);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    Recorder* a = Make("A");
    bool destroyed = false, continued = false;
    a->StartRoutine(GuardedWait(&destroyed, &continued));
    a->SetEnabled(false);
    // Eleven frames make 1.1 s, past the 1 s wait with one frame to spare for rounding.
    loop.Run(11, 0.1f);
    EXPECT_TRUE(continued);

    destroyed = continued = false;
    a->SetEnabled(true);
    RoutineHandle h = a->StartRoutine(GuardedWait(&destroyed, &continued));
    // Unlike Destroy, deactivation ends the routine inside the call, so the flags are checked
    // without a step; activating again does not bring it back.
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.IsRunning());
    a->gameObject()->SetActive(true);
    loop.Run(11, 0.1f);
    EXPECT_FALSE(continued);

    LogCapture capture;
    a->gameObject()->SetActive(false);
    // Starting on an inactive object logs an error and returns a handle that is not running.
    EXPECT_FALSE(a->StartRoutine(GuardedWait(&destroyed, &continued)).IsRunning());
    EXPECT_EQ(capture.Count("Couldn't start a routine on 'A'", LogType::Error), 1);
}

Routine TwoSteps(Recorder* self) {
    self->Write("step 1");
    co_await NextFrame{};
    self->Write("step 2");
}

// The object is made inactive before the component is added, which holds Awake back until
// `onAwake` has been set. The routine's first part then runs inside Awake, ahead of OnEnable, and
// its second after Start in the first frame.
TEST_F(RoutineTest, ARoutineStartedInAwakeRunsUntilItsFirstWait) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->recordFrameHooks = false;
    r->onAwake = [](Recorder& self) { self.StartRoutine(TwoSteps(&self)); };
    go->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.step 1", "A.OnEnable"));
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.step 2"));
}

Routine PhaseWaits(Recorder* self) {
    co_await WaitForFixedUpdate{};
    self->Write("fixed");
    co_await WaitForEndOfFrame{};
    self->Write("end of frame");
}

// Both waits end in the same frame: the fixed wait right after FixedUpdate, the end-of-frame wait
// after B's deferred destruction, whose lines mark that point in the journal.
TEST_F(RoutineTest, FixedStepAndEndOfFrameWaitsResumeInTheirPhases) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    b->recordFrameHooks = false;
    loop.Step(0.01f);
    Take();
    a->StartRoutine(PhaseWaits(a));
    a->onLateUpdate = [&](Recorder&) { Object::Destroy(b); };
    loop.Step(0.01f);  // 0.02 accrued: one fixed step
    EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "A.fixed", "A.Update", "A.LateUpdate", "B.OnDisable",
                                    "B.OnDestroy", "A.end of frame"));
}

// The owner is destroyed while this body is still executing, so the coroutine's frame must last
// until the co_await suspends it; after that it is not resumed.
Routine DestroysItsOwnObject(GameObject* go, bool* continued) {
    Object::DestroyImmediate(go);
    co_await NextFrame{};
    *continued = true;
}

// Throws after a wait, so that the exception arises while the loop resumes the routine and not
// inside StartRoutine.
Routine Throws(Recorder* self) {
    co_await NextFrame{};
    throw std::runtime_error("bad data");
}

TEST_F(RoutineTest, RoutinesThatEndTheirOwnerOrThrowStopCleanly) {
    Recorder* a = Make("A");
    bool continued = false;
    a->StartRoutine(DestroysItsOwnObject(a->gameObject(), &continued));
    loop.Run(3, 0.01f);
    EXPECT_FALSE(continued);

    Recorder* b = Make("B");
    LogCapture capture;
    RoutineHandle h = b->StartRoutine(Throws(b));
    loop.Run(2, 0.01f);
    EXPECT_EQ(capture.Count("A routine on 'B' failed and was stopped: bad data", LogType::Error), 1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(b->RunningRoutineCount(), 0);
}

// Has no end of its own; each resumption adds one tick, and starting it adds none.
Routine Forever(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

// Each pair of frames adds 2 to the routines still running: `ta` stops at 2, `ta2` at 4, and `tb`
// reaches 6 because b's routine outlives both the foreign StopRoutine and a's StopAllRoutines.
TEST_F(RoutineTest, StopRoutineAndStopAllRoutinesEndOnlyTheirOwnersRoutines) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    int ta = 0, ta2 = 0, tb = 0;
    RoutineHandle ha = a->StartRoutine(Forever(&ta));
    a->StartRoutine(Forever(&ta2));
    RoutineHandle hb = b->StartRoutine(Forever(&tb));
    loop.Run(2, 0.01f);
    a->StopRoutine(hb);  // not a's: ignored
    a->StopRoutine(ha);
    loop.Run(2, 0.01f);
    EXPECT_EQ(ta, 2);
    EXPECT_EQ(ta2, 4);
    a->StopAllRoutines();
    loop.Run(2, 0.01f);
    EXPECT_EQ(ta2, 4);
    EXPECT_EQ(tb, 6);
    EXPECT_TRUE(hb.IsRunning());
}

}  // namespace
