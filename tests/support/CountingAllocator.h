// Counts global heap allocations while `counting` is on, for the tests that check a warm frame
// allocates nothing. It replaces the global operator new and delete, so include it in exactly one
// source file of a test executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
// With `oneThread` on, only the allocations of the thread that set `countedThread` count (a frame's
// own, leaving out worker threads such as the web requests' transfers).
inline std::atomic<bool> oneThread{false};
inline thread_local bool countedThread = false;
// With `oneThread` on, the allocations of the other threads (while `counting`), kept apart.
inline std::atomic<long> otherThreadAllocations{0};
// Called on each counted allocation (with counting off while it runs), to find where one comes from.
inline void (*onAllocation)(std::size_t size) = nullptr;
}  // namespace testsupport

// The replacement pairs malloc with free on purpose; g++ cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    const bool counting = testsupport::counting.load(std::memory_order_relaxed);
    if (counting && testsupport::oneThread.load(std::memory_order_relaxed) && !testsupport::countedThread) {
        testsupport::otherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    } else if (counting) {
        testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
        if (testsupport::onAllocation) {
            testsupport::counting = false;
            testsupport::onAllocation(n);
            testsupport::counting = true;
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The other forms go through the same pair, so a block never crosses allocators (the standard
// library's temporary buffers use the nothrow form, arrays the [] forms).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return ::operator new(n, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
