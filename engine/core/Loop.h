// The frame loop: advances time and runs one frame of the world in a fixed order, with hook
// points where physics, input, tweens, UI and rendering plug in without core knowing them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/FrameOrder.h"
#include "engine/core/IClock.h"

namespace engine {

// One frame, in order (Loop::Step); the phases and every module's slot in them are listed in
// FrameOrder.h:
//  0. In a simulated run, wait for the work in flight on other threads (OutsideWork.h).
//  1. Clocks: real time moves by the frame's duration; game time by
//     min(duration, maximumDeltaTime) * timeScale. Results of outside work that are due are
//     queued for the main thread. Pending scene loads are carried out.
//     Hooks: FrameStart.
//  2. Every fixed step that has accrued (fixedDeltaTime of game time each): Start of new
//     behaviours, FixedUpdate, routines waiting for a fixed step, hooks: FixedStep (the physics
//     step with its trigger and contact messages).
//  3. Hooks: Input (input state, EventSystem and UI pointer handlers).
//  4. MainThread::Drain (callbacks from other threads), Start of new behaviours, Update,
//     routines resume, hooks: PostUpdate (game time), then PostUpdateRealtime.
//  5. LateUpdate, hooks: PostLateUpdate, deferred destroys (Object::Destroy, due delayed
//     destroys), routines waiting for the end of the frame, hooks: FrameEnd.
// Objects created, destroyed, enabled or disabled during any of these are safe: lists visited in
// a phase are not reordered while it runs; a behaviour added during Update gets its Start and
// first Update in the next frame.
// (Reset hooks run inside Loop::Reset, after the world has been torn down: modules clear their own
// per-world state there, e.g. the physics world or the running tweens.)

using HookId = std::uint64_t;  // 0 is never a valid id

class Loop {
public:
    // At most one Loop at a time; it becomes Loop::Current(). Any objects left over from before are
    // destroyed and time starts at 0; settings (Application, build list, scene builder, hooks)
    // are kept. Without a clock, a ManualClock of 1/60 s per frame.
    explicit Loop(std::unique_ptr<IClock> clock = nullptr);
    // Reset(), then no loop is current (a loop already replaced by a newer one does nothing).
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    static Loop* Current();

    // One frame lasting what the clock says.
    void Step();
    // One frame lasting `seconds` of real time (the manual clock moves with it).
    void Step(float seconds);
    void Run(int frames, float seconds = 1.0f / 60.0f);
    // Steps until the condition holds (checked before each frame) or maxFrames have run; returns
    // whether it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames, float seconds = 1.0f / 60.0f);
    // One frame in which real time moves by `seconds` but game time does not (no fixed steps,
    // deltaTime 0): real-time waits, real-time tweens and services advance, game-time ones do not.
    void AdvanceRealTime(float seconds);

    // Tears everything down so the next test starts clean: every object (OnDisable/OnDestroy run)
    // including "DontDestroyOnLoad", scenes, routines, pending destroys and loads, time and time
    // settings, Random's seed, the build list and scene builder, Application settings and core's
    // events; then runs the Reset hooks. Hooks themselves stay installed.
    void Reset();

    IClock& clock() { return *frameClock; }
    void SetClock(std::unique_ptr<IClock> clock);  // null: a ManualClock of 1/60 s

    // Application state changes (from the window backend or tests): raise Application's events,
    // then the behaviours' OnApplicationFocus / OnApplicationPause. Repeated values are ignored.
    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);
    // Application::quitting, then OnApplicationQuit on every behaviour; once per loop.
    void NotifyQuit();

    bool inFrame() const { return runningFrame; }

    // Hooks are process-wide and survive Reset; a module installs its hooks once, at the slot
    // FrameOrder names for it. Within a phase they run by ascending order, then by installation.
    // Adding or removing hooks from a hook is safe (a hook added during its own phase first runs
    // in the next one).
    static HookId AddHook(FrameSlot slot, std::function<void()> hook);
    static bool RemoveHook(HookId id);

    // Removes its hook when it goes out of scope (for tests).
    class ScopedHook {
    public:
        ScopedHook() = default;
        ScopedHook(FrameSlot slot, std::function<void()> hook) : id(AddHook(slot, std::move(hook))) {}
        ~ScopedHook() {
            if (id) RemoveHook(id);
        }
        ScopedHook(ScopedHook&& o) noexcept : id(o.id) { o.id = 0; }
        ScopedHook& operator=(ScopedHook&& o) noexcept {
            if (this != &o) {
                if (id) RemoveHook(id);
                id = o.id;
                o.id = 0;
            }
            return *this;
        }

    private:
        HookId id = 0;
    };

private:
    void Frame(double realSeconds, bool advanceGameTime);

    std::unique_ptr<IClock> frameClock;
    bool runningFrame = false;
    bool quitNotified = false;
};

}  // namespace engine
