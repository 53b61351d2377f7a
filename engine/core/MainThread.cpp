#include "engine/core/MainThread.h"

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/detail/Guard.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::array<InlineTask, MainThread::kCapacity> ring;
    std::size_t head = 0;   // oldest queued slot of the ring
    std::size_t count = 0;  // queued in the ring
    // Only used while the ring is full; everything in it is newer than everything in the ring.
    std::deque<InlineTask> overflow;
    std::thread::id mainId = std::this_thread::get_id();
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

// Under the lock. False when nothing is queued.
bool PopOldest(Queue& q, InlineTask& out) {
    if (q.count > 0) {
        out = std::move(q.ring[q.head]);
        q.head = (q.head + 1) % MainThread::kCapacity;
        --q.count;
        return true;
    }
    if (!q.overflow.empty()) {
        out = std::move(q.overflow.front());
        q.overflow.pop_front();
        return true;
    }
    return false;
}

}  // namespace

void MainThread::Push(InlineTask& task) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.count < kCapacity && q.overflow.empty()) {
        q.ring[(q.head + q.count) % kCapacity] = std::move(task);
        ++q.count;
    } else {
        q.overflow.push_back(std::move(task));
    }
}

void MainThread::Drain() {
    auto& q = TheQueue();
    std::size_t due;
    {
        std::lock_guard lock(q.mutex);
        due = q.count + q.overflow.size();
    }
    // One at a time, so a callback can post (for the next drain) without waiting on the lock. One
    // failing callback must not drop the rest of the batch.
    InlineTask fn;
    for (std::size_t i = 0; i < due; ++i) {
        {
            std::lock_guard lock(q.mutex);
            if (!PopOldest(q, fn)) break;
        }
        detail::Guard(fn, [](const char* what) {
            Debug::LogError(what ? std::string("[MainThread] A queued callback failed: ") + what
                                 : std::string("[MainThread] A queued callback failed"));
        });
        fn.Reset();
    }
}

std::size_t MainThread::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.count + q.overflow.size();
}

void MainThread::Discard() {
    auto& q = TheQueue();
    std::size_t due;
    {
        std::lock_guard lock(q.mutex);
        due = q.count + q.overflow.size();
    }
    // Destroyed outside the lock: a callable's destructor may post.
    InlineTask dropped;
    for (std::size_t i = 0; i < due; ++i) {
        {
            std::lock_guard lock(q.mutex);
            if (!PopOldest(q, dropped)) break;
        }
        dropped.Reset();
    }
}

void MainThread::MarkCurrent() {
    TheQueue().mainId = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
    return TheQueue().mainId == std::this_thread::get_id();
}

}  // namespace engine
