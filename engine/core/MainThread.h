// Hands work from other threads (web requests, SDK callbacks) to the main thread. The frame
// loop drains the queue once per frame, before Update.
//
// The queue is a ring of kCapacity slots made once; a callable of up to kInlineBytes that moves
// without throwing (a lambda with a few captures, a std::function) is kept inside its slot, so
// posting it allocates nothing. A larger callable is moved to the heap, and past kCapacity queued
// callables the rest wait in an overflow list that allocates; both are logged nowhere, they are
// only slower.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/core/InlineTask.h"

namespace engine {

class MainThread {
public:
    // Callables up to this size stay in the ring; kCapacity are queued before the overflow list.
    static constexpr std::size_t kInlineBytes = InlineTask::kInlineBytes;
    static constexpr std::size_t kCapacity = 256;

    // Thread-safe. The function runs on the main thread during the next drain. An empty one (a
    // null function pointer or std::function) is dropped.
    template <class F>
    static void Post(F&& fn);
    // Runs everything queued so far, in order; work posted while draining waits for the next one.
    static void Drain();
    static std::size_t Pending();
    // Drops everything queued without running it (Loop::Reset, so a test never runs the last one's work).
    static void Discard();
    // The thread that first drained (or called MarkCurrent) is the main thread.
    static void MarkCurrent();
    static bool IsMainThread();

private:
    static void Push(InlineTask& task);
};

template <class F>
void MainThread::Post(F&& fn) {
    InlineTask task;
    task.Set(std::forward<F>(fn));
    if (task) Push(task);
}

}  // namespace engine
