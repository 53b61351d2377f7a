// Routines: C++20 coroutines started on a Behaviour and resumed by the frame loop, for work that
// spans frames (waits, loads, animations in steps). Game code never starts threads.
//
//     Routine IELoad() {
//         co_await WaitForSeconds{1};                        // game time; stands still at time scale 0
//         co_await WaitUntil{[this] { return ready; }};      // checked once per frame
//         co_await Resources::LoadAsync<Foo>("Datas/Foo");   // any std::shared_ptr<AsyncOperation>
//         co_await IEChild();                                // runs nested, resumes when it ends
//     }
//     StartRoutine(IELoad());
//
// Lifetime: a routine belongs to the Behaviour it was started on. Destroying the behaviour or its
// object, deactivating the object, StopRoutine and StopAllRoutines destroy its frame (locals are
// destructed; it never resumes). Disabling the behaviour does not stop it.
// Prefer member functions. A lambda coroutine keeps its captures in the lambda object, not in the
// frame: a temporary lambda dies at the end of the statement and its captures dangle. Pass what it
// needs as parameters instead (they are copied into the frame):
//     StartRoutine([](Foo* self) -> Routine { co_await NextFrame{}; self->Go(); }(this));
//
// When each wait resumes (see Loop.h for the phases of a frame):
//   NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile, an AsyncOperation or
//   a RoutineHandle: in the routines phase after Update, from the next frame on (never in the
//   frame the routine suspended). WaitForSeconds compares game time, WaitForSecondsRealtime real
//   (unscaled) time. An AsyncOperation already done, or a RoutineHandle no longer running, does
//   not suspend at all.
//   WaitForFixedUpdate: after FixedUpdate of the next fixed step (none may come for a few frames).
//   WaitForEndOfFrame: at the end of the frame, after rendering and the deferred destroys.
//   A nested Routine starts at once and its parent continues as soon as it ends.
//
// The waits have constructors on purpose: g++ 12 destroys the members of an aggregate temporary
// twice when it is built inside a co_await expression. Awaitables of other modules that hold
// non-trivial members need a constructor too.
#pragma once

#include <concepts>
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/detail/BlockPool.h"

namespace engine {

class Behaviour;
class RoutineHandle;

namespace detail {

struct RoutineTask;

enum class WaitKind : unsigned char {
    NextFrame,
    Seconds,
    SecondsRealtime,
    Until,
    While,
    Operation,
    Handle,
    FixedUpdate,
    EndOfFrame
};

struct RoutineWait {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0;
    const std::function<bool()>* predicate = nullptr;
    const AsyncOperation* operation = nullptr;
    const RoutineHandle* handle = nullptr;
};

// The scheduler side (Routine.cpp). `current` is the innermost frame that suspended.
void SuspendRoutine(RoutineTask* task, std::coroutine_handle<> current, const RoutineWait& wait);
void FinishRoutine(RoutineTask* task);
void FailRoutine(RoutineTask* task);
bool RoutineKilled(const RoutineTask* task);

template <class T>
struct IsOperationPtr : std::false_type {};
template <class T>
struct IsOperationPtr<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<AsyncOperation, T>> {};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct OperationAwaiter {
        std::shared_ptr<AsyncOperation> operation;
        bool await_ready() const noexcept { return !operation || operation->isDone(); }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

        // Frames come from a pool by size: a routine started again and again (a probe, a bot's
        // fall) reuses the frame of its last run instead of a new heap block.
        static void* operator new(std::size_t size) { return detail::BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::BlockPool::Free(frame, size);
        }

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Logs the error and ends the whole routine (nested parents included).
        void unhandled_exception() noexcept;

        template <class T>
        requires std::is_base_of_v<AsyncOperation, T> OperationAwaiter
        await_transform(const std::shared_ptr<T>& op)
        const { return OperationAwaiter{op}; }
        template <class A>
        requires(!detail::IsOperationPtr<std::remove_cvref_t<A>>::value) A && await_transform(A&& awaitable)
        const noexcept { return std::forward<A>(awaitable); }
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }

    // False for a default-constructed or moved-from Routine.
    bool valid() const { return static_cast<bool>(handle); }

    // Awaiting a Routine runs it nested (it keeps ownership of the frame).
    NestedAwaiter operator co_await() const& noexcept { return NestedAwaiter{handle}; }

    // For the scheduler: takes the frame out of this object.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Refers to a started routine; empty when StartRoutine refused to start it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> t) : task(std::move(t)) {}

    bool IsRunning() const;
    bool operator==(const RoutineHandle& other) const {
        return !task.owner_before(other.task) && !other.task.owner_before(task);
    }

    struct Awaiter;
    // Waits until the routine ends (finished or stopped).
    Awaiter operator co_await() const noexcept;

    const std::weak_ptr<detail::RoutineTask>& Task() const { return task; }

private:
    std::weak_ptr<detail::RoutineTask> task;
};

struct RoutineHandle::Awaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::Handle;
        w.handle = &target;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const noexcept {
    return Awaiter{*this};
}

// yield null: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h.promise().task, h, {}); }
    void await_resume() const noexcept {}
};

// Game time [s]; at least one frame even for 0. Stands still while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::Seconds;
        w.seconds = seconds;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

// Real (unscaled) time [s]; runs on while the game is paused.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::SecondsRealtime;
        w.seconds = seconds;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame (from the next on) where the predicate is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return !predicate; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::Until;
        w.predicate = &predicate;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame (from the next on) where the predicate is false.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return !predicate; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::While;
        w.predicate = &predicate;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::FixedUpdate;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::RoutineWait w;
        w.kind = detail::WaitKind::EndOfFrame;
        detail::SuspendRoutine(h.promise().task, h, w);
    }
    void await_resume() const noexcept {}
};

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !detail::RoutineKilled(p.task)) return p.continuation;
    if (!p.continuation) detail::FinishRoutine(p.task);
    return std::noop_coroutine();
}

inline void Routine::OperationAwaiter::await_suspend(Handle h) const {
    detail::RoutineWait w;
    w.kind = detail::WaitKind::Operation;
    w.operation = operation.get();
    detail::SuspendRoutine(h.promise().task, h, w);
}

inline void Routine::promise_type::unhandled_exception() noexcept {
    detail::FailRoutine(task);
}

}  // namespace engine
