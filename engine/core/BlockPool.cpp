#include "engine/core/detail/BlockPool.h"

#include <mutex>

namespace engine::detail {
namespace {

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGranule;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* heads[kClasses] = {};
    std::size_t counts[kClasses] = {};
};

// Never destroyed: frames may be freed by static destructors that run after this file's would.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) {
    return (size + BlockPool::kGranule - 1) / BlockPool::kGranule - 1;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    if (!pool.heads[c]) {
        // Dry: a batch at once, so a later, higher peak of this size (more bots falling at once
        // than ever) is served from the cache rather than in the frame it happens in.
        for (std::size_t i = 0; i < kRefill; ++i) {
            auto* block = static_cast<FreeBlock*>(::operator new((c + 1) * kGranule));
            block->next = pool.heads[c];
            pool.heads[c] = block;
            ++pool.counts[c];
        }
    }
    FreeBlock* block = pool.heads[c];
    pool.heads[c] = block->next;
    --pool.counts[c];
    return block;
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (pool.counts[c] < kKeepPerClass) {
            auto* free = static_cast<FreeBlock*>(block);
            free->next = pool.heads[c];
            pool.heads[c] = free;
            ++pool.counts[c];
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace engine::detail
