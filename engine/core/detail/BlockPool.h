// Internal to the engine: a cache of freed memory blocks by size class, so that objects made and
// dropped again and again at run time (routine frames and their tasks) reuse memory instead of
// going to the heap each time once the first of each size has been made.
#pragma once

#include <cstddef>
#include <new>

namespace engine::detail {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 64;        // size classes are multiples of this [bytes]
    static constexpr std::size_t kLargest = 8192;      // larger blocks go to the heap directly [bytes]
    static constexpr std::size_t kKeepPerClass = 256;  // freed blocks kept per class; the rest go back
    static constexpr std::size_t kRefill = 8;          // blocks made at once when a class runs dry

    // Thread-safe. `size` must be passed again, unchanged, to Free.
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
};

// A standard allocator over BlockPool, for std::allocate_shared and containers of pooled nodes.
template <class T>
struct BlockPoolAllocator {
    using value_type = T;
    BlockPoolAllocator() = default;
    template <class U>
    BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockPoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
