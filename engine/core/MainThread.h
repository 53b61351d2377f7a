// Hands work from other threads (web requests, SDK callbacks) to the main thread. The frame
// loop drains the queue once per frame, before Update.
#pragma once

#include <functional>

namespace engine {

class MainThread {
public:
    // Thread-safe. The function runs on the main thread during the next drain.
    static void Post(std::function<void()> fn);
    // Runs everything queued so far, in order; work posted while draining waits for the next one.
    static void Drain();
    static std::size_t Pending();
    // Drops everything queued without running it (Loop::Reset, so a test never runs the last one's work).
    static void Discard();
    // The thread that first drained (or called MarkCurrent) is the main thread.
    static void MarkCurrent();
    static bool IsMainThread();
};

}  // namespace engine
