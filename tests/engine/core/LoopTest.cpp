// The frame loop: clocks, fixed steps for uneven frames, the order of phases and hooks, the
// application messages, and Reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/ManualClock.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Drives the fixture's loop by hand with chosen frame lengths, then checks the static clocks,
// local counters or the journal lines that Recorder writes. Several tests first run a frame or
// call Take, so that lines from creating the objects do not mix with the sequence under test. Time
// scale and application settings are changed through static calls and outlive a single object, so
// the fixture's Reset at teardown matters: a setting left behind would change the next test.
class LoopTest : public CoreTest {};

// Time left over from a frame is carried to the next, and a frame runs as many 0.02 s steps as the
// carried sum holds. With 0.016 s frames the sums are 0.016, 0.032, 0.028, 0.024 and 0.020, giving
// 0, 1, 1, 1 and 1 steps. A 1 s frame counts as 0.3333333 s, which holds 16 steps and leaves about
// 0.0133 s for the following frame.
TEST_F(LoopTest, FixedStepsAccrueOverUnevenFrames) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {"steady 60 Hz", {0.016f, 0.016f, 0.016f, 0.016f, 0.016f}, {0, 1, 1, 1, 1}},
        {"long then tiny", {0.05f, 0.001f, 0.009f, 0.001f, 0.019f}, {2, 0, 1, 0, 1}},
        {"exact steps", {0.02f, 0.04f, 0.02f}, {1, 2, 1}},
        {"capped at maximumDeltaTime", {1.0f, 0.02f}, {16, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the leftover step time and the previous case's Recorder, whose callback refers to
        // a `steps` that no longer exists.
        loop.Reset();
        Recorder* r = Make("R");
        r->recordFrameHooks = false;
        int steps = 0;
        r->onFixedUpdate = [&](Recorder&) {
            ++steps;
            EXPECT_TRUE(Time::inFixedTimeStep());
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            // During a step the game clock reads the fixed clock, not the frame's time.
            EXPECT_NEAR(Time::time(), Time::fixedTime(), 1e-6);
        };
        std::vector<int> got;
        for (float f : c.frames) {
            steps = 0;
            loop.Step(f);
            got.push_back(steps);
            EXPECT_FALSE(Time::inFixedTimeStep());
        }
        EXPECT_THAT(got, ElementsAreArray(c.stepsPerFrame));
    }
}

TEST_F(LoopTest, ClocksScaleCapAndAdvanceRealTimeSeparately) {
    loop.Step(1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    // Scaled time is capped at 0.3333333 s per frame, while unscaled time keeps the whole second.
    EXPECT_NEAR(Time::deltaTime(), 0.3333333f, 1e-6);
    Time::SetTimeScale(2);
    loop.Step(0.1f);
    EXPECT_NEAR(Time::deltaTime(), 0.2f, 1e-6);
    // 0.3333333 from the capped frame plus 0.1 s at double scale gives 0.5333333.
    EXPECT_NEAR(Time::time(), 0.5333333f, 1e-5);
    Time::SetTimeScale(0);
    loop.Step(0.5f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::time(), 0.5333333f, 1e-5);
    Time::SetTimeScale(1);
    loop.AdvanceRealTime(3);
    EXPECT_NEAR(Time::time(), 0.5333333f, 1e-5);
    // Real time adds up to 1 + 0.1 + 0.5 + 3 = 4.6 s, whatever the cap and the scale.
    // AdvanceRealTime also counts as a frame, which makes four.
    EXPECT_NEAR(Time::unscaledTime(), 4.6f, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 4.6f, 1e-5);
    EXPECT_EQ(Time::frameCount(), 4);

    LogCapture capture;
    // A negative scale is clamped to 0 and logs one warning.
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(capture.Texts(LogType::Warning).size(), 1u);
}

// Two frames of 0.01 s are needed: the first gets Start out of the way and leaves 0.01 s accrued,
// and the second brings the sum to 0.02 s, so the frame under test contains exactly one fixed
// step.
TEST_F(LoopTest, OneFrameRunsItsPhasesInOrder) {
    Journal& j = journal;
    Recorder* r = Make("R");
    loop.Step(0.01f);
    Take();
    std::vector<Loop::ScopedHook> hooks;
    struct Named {
        LoopPhase phase;
        const char* label;
    };
    const Named phases[] = {{LoopPhase::FrameStart, "FrameStart"},
                            {LoopPhase::FixedStep, "FixedStep"},
                            {LoopPhase::Input, "Input"},
                            {LoopPhase::PostUpdate, "PostUpdate"},
                            {LoopPhase::PostUpdateRealtime, "PostUpdateRealtime"},
                            {LoopPhase::PostLateUpdate, "PostLateUpdate"},
                            {LoopPhase::FrameEnd, "FrameEnd"}};
    // Each hook owns a copy of its label, and ScopedHook removes the hook when the vector drops
    // it.
    for (const Named& p : phases)
        hooks.emplace_back(FrameSlot{p.phase, 0}, [&j, label = std::string(p.label)] { j.push_back(label); });
    // Added last but with order -1, so it must run ahead of the order 0 hook of the same phase.
    hooks.emplace_back(FrameSlot{LoopPhase::PostLateUpdate, -1},
                       [&j] { j.push_back("PostLateUpdate first"); });
    MainThread::Post([&j] { j.push_back("MainThread"); });
    // Destroy is deferred: OnDisable and OnDestroy come after the PostLateUpdate hooks and before
    // FrameEnd, not inside LateUpdate.
    r->onLateUpdate = [&](Recorder& self) { Object::Destroy(self.gameObject()); };
    loop.Step(0.01f);
    EXPECT_THAT(Take(),
                ElementsAre("FrameStart", "R.FixedUpdate", "FixedStep", "Input", "MainThread", "R.Update",
                            "PostUpdate", "PostUpdateRealtime", "R.LateUpdate", "PostLateUpdate first",
                            "PostLateUpdate", "R.OnDisable", "R.OnDestroy", "FrameEnd"));
    // With the hooks removed and the object gone, a further frame has nothing left to write.
    hooks.clear();
    loop.Step(0.01f);
    EXPECT_TRUE(Take().empty());
}

// An added hook waits for the next run of its phase, even when its slot equals that of the hook
// adding it, while a removed one that has not been reached yet is skipped in the same run.
TEST_F(LoopTest, HooksAddedOrRemovedWhileRunningTakeEffectNextTime) {
    int a = 0, b = 0;
    HookId second = 0;
    Loop::ScopedHook first(FrameSlot{LoopPhase::FrameEnd, 0}, [&] {
        ++a;
        // Zero stands for not added yet, so the second hook is registered once however many frames
        // run.
        if (!second) second = Loop::AddHook(FrameSlot{LoopPhase::FrameEnd, 0}, [&] { ++b; });
    });
    loop.Step(0.01f);
    EXPECT_EQ(b, 0);
    loop.Step(0.01f);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(Loop::RemoveHook(second));
    EXPECT_FALSE(Loop::RemoveHook(second));
    loop.Step(0.01f);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);

    // A hook that removes itself and a later one of the same run: its own captures stay alive
    // until it returns (the sanitizer build checks), the later one does not run.
    std::vector<std::string> ran;
    HookId self = 0, later = 0;
    // The 64-character label is too long for the usual in-place string storage, so it lives on the
    // heap, where a read after the captures were freed can be detected.
    self = Loop::AddHook(FrameSlot{LoopPhase::FrameEnd, 1}, [&, label = std::string(64, 's')] {
        Loop::RemoveHook(self);
        Loop::RemoveHook(later);
        ran.push_back(label);
    });
    later = Loop::AddHook(FrameSlot{LoopPhase::FrameEnd, 2}, [&] { ran.push_back("later"); });
    loop.Step(0.01f);
    loop.Step(0.01f);
    EXPECT_EQ(ran, std::vector<std::string>{std::string(64, 's')});
    // `first` is still registered and ran in the two extra frames: 3 + 2 = 5.
    EXPECT_EQ(a, 5);
}

// Adds journal lines for the application messages on top of Recorder's hooks, with the bool
// argument turned into a distinct word so that the direction shows in the sequence.
class AppListener : public Recorder {
public:
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Write(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Write("Quit"); }
};

// The static event fires before the behaviours' methods, and a call that changes nothing is
// dropped: the second pause and the second quit leave no line. The listener on the inactive object
// stays silent.
TEST_F(LoopTest, ApplicationMessagesReachEventsThenActiveBehaviours) {
    GameObject::Create("L")->AddComponent<AppListener>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<AppListener>();
    off->SetActive(false);
    Application::pauseChanged += [&](bool p) { journal.push_back(p ? "event pause" : "event resume"); };
    Application::quitting += [&] { journal.push_back("event quit"); };
    Take();
    loop.SetApplicationPause(true);
    loop.SetApplicationPause(true);
    loop.SetApplicationFocus(false);
    loop.SetApplicationPause(false);
    loop.NotifyQuit();
    loop.NotifyQuit();
    EXPECT_THAT(Take(), ElementsAre("event pause", "L.Pause", "L.Blur", "event resume", "L.Resume",
                                    "event quit", "L.Quit"));
    EXPECT_FALSE(Application::isFocused());
}

// Settings are first moved off their defaults, so that a Reset that skipped one would show in the
// checks. Plain is torn down first although Kept was created earlier, because persistent objects
// go last.
TEST_F(LoopTest, ResetTearsTheWorldDownAndRestoresDefaults) {
    Recorder* kept = Make("Kept");
    Object::DontDestroyOnLoad(kept);
    // The Ref turns false when its object is destroyed; the raw pointer `kept` must not be read
    // after Reset.
    Ref<Recorder> keptRef = kept;
    Make("Plain");
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.01f);
    Application::SetTargetFrameRate(30);
    Application::quitting += [] {};
    SceneManager::SetBuildList({"Loading", "Game"});
    int resetHookRuns = 0;
    // A ResetModules hook runs inside Reset itself, and the three ordinary frames do not trigger
    // it, hence the count of 1.
    Loop::ScopedHook resetHook(FrameOrder::ResetModules, [&] { ++resetHookRuns; });
    loop.Run(3, 0.1f);
    Take();

    loop.Reset();
    EXPECT_THAT(Take(),
                ElementsAre("Plain.OnDisable", "Plain.OnDestroy", "Kept.OnDisable", "Kept.OnDestroy"));
    EXPECT_FALSE(keptRef);
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitting.HasListeners());
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    EXPECT_EQ(SceneManager::DontDestroyOnLoadScene(), nullptr);
    EXPECT_EQ(resetHookRuns, 1);
}

// A nested Step logs an error and returns without counting a frame, so the outer frame completes
// as the single one. Without the refusal the Update callback would call Step again without end.
TEST_F(LoopTest, StepFromInsideAFrameIsRefused) {
    Recorder* r = Make("R");
    r->recordFrameHooks = false;
    r->onUpdate = [&](Recorder&) { loop.Step(1); };
    LogCapture capture;
    loop.Step(0.01f);
    EXPECT_EQ(capture.Count("stepped from inside a frame", LogType::Error), 1);
    EXPECT_EQ(Time::frameCount(), 1);
}

// Post only queues; the next frame drains the queue in posting order. An exception is caught per
// callback and logged with its text, so the third still runs after the second throws.
TEST_F(LoopTest, MainThreadCallbacksRunInTheFrameAndOneFailureSparesTheRest) {
    std::vector<int> ran;
    MainThread::Post([&] { ran.push_back(1); });
    MainThread::Post([] { throw std::runtime_error("sdk"); });
    MainThread::Post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty());
    LogCapture capture;
    loop.Step(0.01f);
    EXPECT_THAT(ran, ElementsAre(1, 3));
    EXPECT_EQ(capture.Count("A queued callback failed: sdk", LogType::Error), 1);
}

// Accepted strings reach the handler unchanged and in order. The refused entries fail for their
// scheme, for a space or control character, or for having nothing after the scheme.
TEST_F(LoopTest, OpenURLPassesOnlyWebAndStoreLinksToTheHandler) {
    std::vector<std::string> opened;
    Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    const char* accepted[] = {"https://play.google.com/store/apps/details?id=com.kiln.skyhop",
                              "market://details?id=com.kiln.skyhop", "http://example.com", "mailto:a@b.c"};
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "https://x.com/a b", "https://x\n", "https://", "--help",
        "https://a.com/\x01"};
    LogCapture capture;
    for (const char* url : accepted) Application::OpenURL(url);
    for (const char* url : refused) Application::OpenURL(url);
    Application::OpenURL("");
    EXPECT_THAT(opened, ElementsAreArray(accepted));
    EXPECT_EQ(capture.Count("OpenURL refused", LogType::Error), 7);
}

TEST_F(LoopTest, StepWithoutDurationUsesTheClock) {
    // Step without an argument takes its length from the clock, here 0.25 s per call, and the
    // first call already counts a full interval.
    loop.SetClock(std::make_unique<ManualClock>(0.25));
    loop.Step();
    loop.Step();
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.5f);
}

}  // namespace
