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
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class MainThread {
public:
    static constexpr std::size_t kInlineBytes = 64;  // callables up to this size stay in the ring
    static constexpr std::size_t kCapacity = 256;    // queued callables before the overflow list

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

    // One queued callable: inline when it fits, on the heap otherwise. Internal to the queue.
    class Task {
    public:
        Task() = default;
        Task(Task&& other) noexcept { Take(other); }
        Task& operator=(Task&& other) noexcept {
            if (this != &other) {
                Reset();
                Take(other);
            }
            return *this;
        }
        Task(const Task&) = delete;
        Task& operator=(const Task&) = delete;
        ~Task() { Reset(); }

        template <class F>
        void Set(F&& fn);
        explicit operator bool() const { return ops != nullptr; }
        void operator()() { ops->invoke(storage); }
        void Reset() noexcept {
            if (ops) ops->destroy(storage);
            ops = nullptr;
        }

    private:
        struct Ops {
            void (*invoke)(void* storage);
            void (*move)(void* from, void* to) noexcept;  // move-constructs into `to`, destroys `from`
            void (*destroy)(void* storage) noexcept;
        };
        template <class D>
        static constexpr bool kFits =
            sizeof(D) <= kInlineBytes &&
            alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
        template <class D>
        static const Ops* InlineOps();
        template <class D>
        static const Ops* HeapOps();
        void Take(Task& other) noexcept {
            ops = other.ops;
            if (ops) ops->move(other.storage, storage);
            other.ops = nullptr;
        }

        alignas(std::max_align_t) unsigned char storage[kInlineBytes];
        const Ops* ops = nullptr;
    };

private:
    static void Push(Task& task);
};

template <class D>
const MainThread::Task::Ops* MainThread::Task::InlineOps() {
    static constexpr Ops ops{[](void* s) { (*static_cast<D*>(s))(); },
                             [](void* from, void* to) noexcept {
                                 ::new (to) D(std::move(*static_cast<D*>(from)));
                                 static_cast<D*>(from)->~D();
                             },
                             [](void* s) noexcept { static_cast<D*>(s)->~D(); }};
    return &ops;
}

template <class D>
const MainThread::Task::Ops* MainThread::Task::HeapOps() {
    static constexpr Ops ops{
        [](void* s) { (**static_cast<D**>(s))(); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); }};
    return &ops;
}

template <class F>
void MainThread::Task::Set(F&& fn) {
    using D = std::decay_t<F>;
    Reset();
    if constexpr (std::is_constructible_v<bool, const D&>) {
        if (!static_cast<bool>(fn)) return;
    }
    if constexpr (kFits<D>) {
        ::new (static_cast<void*>(storage)) D(std::forward<F>(fn));
        ops = InlineOps<D>();
    } else {
        *reinterpret_cast<D**>(storage) = new D(std::forward<F>(fn));
        ops = HeapOps<D>();
    }
}

template <class F>
void MainThread::Post(F&& fn) {
    Task task;
    task.Set(std::forward<F>(fn));
    if (task) Push(task);
}

}  // namespace engine
