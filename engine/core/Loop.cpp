/*
 * Drives the world through one frame at a time and runs the installed hooks between its stages.
 * Both Step overloads and AdvanceRealTime settle how much real time passes and hand it to Frame,
 * which moves the clocks, catches up on fixed steps, then runs input, updates, destroys and
 * end-of-frame work in that order. Hooks sit in one process-wide table outside the Loop object, so
 * they outlive it. The current loop lends its clock to the shared World as a raw pointer, so
 * replacing or destroying the clock has to update that pointer too.
 */
#include "engine/core/Loop.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/ManualClock.h"
#include "engine/core/OutsideWork.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/detail/Guard.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace {

// Relies on Reset being the last LoopPhase value; a phase placed after it would index past the
// per-phase arrays.
constexpr int kPhaseCount = static_cast<int>(LoopPhase::Reset) + 1;
// Fixed steps are due when accrued game time reaches them, within this tolerance [s].
constexpr double kStepEpsilon = 1e-6;

struct HookEntry {
    HookId id;
    int order;
    std::function<void()> fn;
    // Cleared on removal, so a snapshot already being run skips the entry.
    bool active = true;
};

struct Hooks {
    std::vector<std::unique_ptr<HookEntry>> byPhase[kPhaseCount];
    // One buffer per phase, so a hook that calls Loop::Reset fills the Reset buffer and leaves the
    // snapshot being walked intact.
    std::vector<HookEntry*> scratch[kPhaseCount];
    // Hooks removed while hooks run (possibly the running one), freed once none runs.
    std::vector<std::unique_ptr<HookEntry>> removed;
    // Nesting depth of RunHooks; removed entries are freed only when it returns to 0, since an
    // outer snapshot may still point at them.
    int running = 0;
    HookId lastId = 0;
};

Hooks& TheHooks() {
    static Hooks h;
    return h;
}

void RunHooks(LoopPhase phase) {
    Hooks& h = TheHooks();
    int p = static_cast<int>(phase);
    if (h.byPhase[p].empty()) return;
    // A snapshot, so hooks may add or remove hooks; the vector keeps its capacity between frames.
    auto& run = h.scratch[p];
    run.clear();
    // Raw pointers stay good while the list grows or shifts, because each entry is its own heap
    // allocation.
    for (const auto& e : h.byPhase[p]) run.push_back(e.get());
    ++h.running;
    for (HookEntry* e : run)
        if (e->active) detail::Guarded("loop hook", nullptr, e->fn);
    run.clear();
    if (--h.running == 0) h.removed.clear();
}

Loop* currentLoop = nullptr;

}  // namespace

Loop::Loop(std::unique_ptr<IClock> clock) {
    if (currentLoop) Debug::LogError("[Loop] A second Loop was created; it replaces the first");
    currentLoop = this;
    frameClock = clock ? std::move(clock) : std::make_unique<ManualClock>();
    MainThread::MarkCurrent();
    auto& w = detail::World::Get();
    w.Teardown();
    w.clock = frameClock.get();
    w.loopExists = true;
}

Loop::~Loop() {
    // A loop that was replaced by a newer one leaves the world to it.
    if (currentLoop == this) {
        // Runs while this loop is still current and its clock alive, so teardown callbacks can use
        // both.
        Reset();
        currentLoop = nullptr;
        auto& w = detail::World::Get();
        w.clock = nullptr;
        w.loopExists = false;
    }
}

Loop* Loop::Current() {
    return currentLoop;
}

void Loop::SetClock(std::unique_ptr<IClock> clock) {
    frameClock = clock ? std::move(clock) : std::make_unique<ManualClock>();
    // Assigning frameClock has just destroyed the old clock, so the world's pointer must be
    // renewed here.
    if (currentLoop == this) detail::World::Get().clock = frameClock.get();
}

void Loop::Step() {
    Frame(frameClock->BeginFrame(), true);
}

void Loop::Step(float seconds) {
    double s = seconds >= 0 ? seconds : 0;
    frameClock->Advance(s);
    Frame(s, true);
}

void Loop::Run(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) Step(seconds);
}

bool Loop::RunUntil(const std::function<bool()>& condition, int maxFrames, float seconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step(seconds);
    }
    // Checks the result of the last frame; with maxFrames 0 this is the only check.
    return condition();
}

void Loop::AdvanceRealTime(float seconds) {
    double s = seconds >= 0 ? seconds : 0;
    frameClock->Advance(s);
    Frame(s, false);
}

void Loop::Frame(double real, bool advanceGameTime) {
    if (runningFrame) {
        Debug::LogError("[Loop] A frame was stepped from inside a frame; ignored");
        return;
    }
    // Written as a negation so that NaN becomes 0 along with negative durations.
    if (!(real >= 0)) real = 0;
    runningFrame = true;
    // A simulated run holds time still until the work handed to other threads has reported.
    OutsideWork::AwaitInFlight();
    auto& w = detail::World::Get();
    w.clock = frameClock.get();

    // 1. Clocks and scene loads.
    ++w.frameCount;
    // Both clocks as they stood before this frame, the starting point for placing fixed steps in
    // real time below.
    const double time0 = w.time, real0 = w.unscaledTime;
    w.unscaledDeltaTime = real;
    w.unscaledTime += real;
    // The cap applies before the scale: real 0.5, maximumDeltaTime 0.1 and timeScale 2 give 0.2 s
    // of game time.
    const double game =
        advanceGameTime ? std::min(real, static_cast<double>(w.maximumDeltaTime)) * w.timeScale : 0.0;
    w.deltaTime = game;
    w.time += game;
    // Comes before MainThread::Drain below, so results due now are delivered in this same frame.
    OutsideWork::ReleaseDue(w.unscaledTime);
    w.ProcessSceneLoads();
    RunHooks(LoopPhase::FrameStart);

    // 2. Fixed steps.
    while (w.fixedTime + w.fixedDeltaTime <= w.time + kStepEpsilon) {
        // With fixedDeltaTime 0.02 and 0.05 s of game time since the start, steps run at 0.02 and
        // 0.04; the remaining 0.01 carries over to the next frame.
        w.fixedTime += w.fixedDeltaTime;
        ++w.fixedStepCount;
        // Maps the step's game time proportionally onto the frame's real time: from zero, with
        // real 0.1 and game 0.05, the step at 0.02 lands at 0.04 real. The fallback avoids
        // dividing by zero when game time stood still.
        w.fixedUnscaledTime = game > 0 ? real0 + (w.fixedTime - time0) / game * real : w.unscaledTime;
        w.inFixedStep = true;
        w.RunPendingStarts();
        w.RunFixedUpdate();
        w.ProcessFixedWaiters();
        RunHooks(LoopPhase::FixedStep);
        w.inFixedStep = false;
    }

    // 3. Input.
    RunHooks(LoopPhase::Input);

    // 4. Update and routines.
    detail::Guarded("main-thread callback", nullptr, [] { MainThread::Drain(); });
    // Needed again because a frame may have no fixed step, and because fixed steps, input hooks or
    // drained callbacks may have added behaviours.
    w.RunPendingStarts();
    w.RunUpdate();
    w.ProcessFrameWaiters();
    RunHooks(LoopPhase::PostUpdate);
    RunHooks(LoopPhase::PostUpdateRealtime);

    // 5. LateUpdate, render, destroys, end of frame.
    w.RunLateUpdate();
    RunHooks(LoopPhase::PostLateUpdate);
    w.ProcessDestroys();
    w.ProcessEndOfFrameWaiters();
    RunHooks(LoopPhase::FrameEnd);
    runningFrame = false;
}

void Loop::Reset() {
    auto& w = detail::World::Get();
    w.Teardown();
    w.buildList.clear();
    w.sceneBuilder = nullptr;
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    Application::ResetToDefaults();
    Random::ClearRunSeed();
    Random::InitState(std::random_device{}());
    // After Teardown, so callbacks posted by objects being destroyed are dropped as well.
    MainThread::Discard();
    OutsideWork::Discard();
    quitNotified = false;
    RunHooks(LoopPhase::Reset);
}

void Loop::SetApplicationFocus(bool focused) {
    auto& w = detail::World::Get();
    if (w.applicationFocused == focused) return;
    // Stored before the event is raised, so a listener that sets the same value again returns
    // early instead of recursing.
    w.applicationFocused = focused;
    Application::focusChanged.Invoke(focused);
    w.ForEachAwakeBehaviour(
        [](Behaviour* b, bool v) {
            detail::Guarded("OnApplicationFocus", b, [&] { b->OnApplicationFocus(v); });
        },
        focused);
}

void Loop::SetApplicationPause(bool paused) {
    auto& w = detail::World::Get();
    if (w.applicationPaused == paused) return;
    w.applicationPaused = paused;
    Application::pauseChanged.Invoke(paused);
    w.ForEachAwakeBehaviour(
        [](Behaviour* b, bool v) {
            detail::Guarded("OnApplicationPause", b, [&] { b->OnApplicationPause(v); });
        },
        paused);
}

void Loop::NotifyQuit() {
    if (quitNotified) return;
    quitNotified = true;
    Application::quitting.Invoke();
    detail::World::Get().ForEachAwakeBehaviour(
        [](Behaviour* b, bool) { detail::Guarded("OnApplicationQuit", b, [&] { b->OnApplicationQuit(); }); },
        false);
}

HookId Loop::AddHook(FrameSlot slot, std::function<void()> hook) {
    if (!hook) return 0;
    const LoopPhase phase = slot.phase;
    const int order = slot.order;
    Hooks& h = TheHooks();
    auto e = std::make_unique<HookEntry>(HookEntry{++h.lastId, order, std::move(hook)});
    const HookId id = e->id;
    auto& v = h.byPhase[static_cast<int>(phase)];
    // upper_bound finds the place after equal orders: a new 20 among 10, 20, 30 goes just before
    // 30, which keeps installation order.
    auto pos = std::upper_bound(v.begin(), v.end(), order,
                                [](int o, const std::unique_ptr<HookEntry>& x) { return o < x->order; });
    v.insert(pos, std::move(e));
    return id;
}

bool Loop::RemoveHook(HookId id) {
    if (!id) return false;
    Hooks& h = TheHooks();
    for (auto& v : h.byPhase) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->active = false;
            // Parked rather than freed, since the hook being removed may be the one now executing;
            // otherwise the erase below destroys it at once.
            if (h.running > 0) h.removed.push_back(std::move(*it));
            v.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace engine
