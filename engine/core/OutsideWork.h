// Work handed to another thread (a web request, any job whose result comes back through
// MainThread) and when its result reaches the game: at once in a real-time run, at a simulated
// moment in a simulated one, so a simulated run gives the same result on a fast and a slow machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// In a simulated run (SetSimulated(true): a counted run on a manual clock) the frame loop does not
// move time on while work is in flight: at the start of each frame it waits, in wall-clock time,
// until every piece of work has its result. A result then reaches the game in the frame after the
// work began (whatever the machine's speed), except a result that says the work ran out of its
// time limit: that one arrives once real (simulated) time reaches begin + limit, so a timeout
// happens at the same simulated moment everywhere. The work's own thread enforces its limit in
// wall-clock time; the wait gives up on a piece of work that never reports (limit + kGraceSeconds,
// or kUnlimitedWaitSeconds without a limit) with an error line, so a run never hangs.
// In a real-time run (the default) a result is posted to MainThread as soon as it is there.
// Main thread only, except Finish.
class OutsideWork {
public:
    static constexpr double kGraceSeconds = 5;           // wall-clock slack past a limit [s]
    static constexpr double kUnlimitedWaitSeconds = 60;  // wall-clock wait for work without a limit [s]

    static void SetSimulated(bool simulated);
    static bool simulated();

    // Work handed to another thread now; timeLimitSeconds is its own limit [s], 0 = none.
    // Returns its id (never 0).
    static std::uint64_t Begin(double timeLimitSeconds);
    // Any thread: the work's result, to run on the main thread as described above. `hitLimit`
    // says that the work gave up because its time limit passed. A second call for an id is ignored.
    static void Finish(std::uint64_t id, std::function<void()> result, bool hitLimit = false);
    // Main thread: the work was called off (aborted); its result, if any comes, is dropped.
    static void Drop(std::uint64_t id);
    // Work begun and whose result has not been handed to the main thread yet.
    static std::size_t InFlight();

    // The frame loop: before a frame's clocks move (waits in a simulated run) ...
    static void AwaitInFlight();
    // ... and once they have: hands over the results that are due at real time `now` [s].
    static void ReleaseDue(double now);
    // Forgets everything in flight without running any result (Loop::Reset); keeps the mode.
    static void Discard();
};

}  // namespace engine
