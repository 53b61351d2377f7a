// A move-only callable with no arguments that keeps a small callable (up to kInlineBytes, moving
// without throwing: a lambda with a few captures, a std::function) inside itself, so storing one
// allocates nothing; a larger one is moved to the heap. For queues and timers that must not
// allocate per entry (the main-thread queue, the ad simulator's timers).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class InlineTask {
public:
    static constexpr std::size_t kInlineBytes = 80;  // callables up to this size are kept inside

    InlineTask() = default;
    InlineTask(InlineTask&& other) noexcept { Take(other); }
    InlineTask& operator=(InlineTask&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    InlineTask(const InlineTask&) = delete;
    InlineTask& operator=(const InlineTask&) = delete;
    ~InlineTask() { Reset(); }

    // Replaces what it holds; an empty callable (a null function pointer or std::function)
    // leaves it empty.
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
    void Take(InlineTask& other) noexcept {
        ops = other.ops;
        if (ops) ops->move(other.storage, storage);
        other.ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage[kInlineBytes];
    const Ops* ops = nullptr;
};

template <class D>
const InlineTask::Ops* InlineTask::InlineOps() {
    static constexpr Ops ops{[](void* s) { (*static_cast<D*>(s))(); },
                             [](void* from, void* to) noexcept {
                                 ::new (to) D(std::move(*static_cast<D*>(from)));
                                 static_cast<D*>(from)->~D();
                             },
                             [](void* s) noexcept { static_cast<D*>(s)->~D(); }};
    return &ops;
}

template <class D>
const InlineTask::Ops* InlineTask::HeapOps() {
    static constexpr Ops ops{
        [](void* s) { (**static_cast<D**>(s))(); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); }};
    return &ops;
}

template <class F>
void InlineTask::Set(F&& fn) {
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

}  // namespace engine
