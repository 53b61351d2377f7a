#include "engine/core/MainThread.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/detail/Guard.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::thread::id mainId = std::this_thread::get_id();
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(fn));
}

void MainThread::Drain() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.pending);
    }
    // One failing callback must not drop the rest of the batch.
    for (auto& fn : batch) {
        if (!fn) continue;
        detail::Guard(fn, [](const char* what) {
            Debug::LogError(what ? std::string("[MainThread] A queued callback failed: ") + what
                                 : std::string("[MainThread] A queued callback failed"));
        });
    }
}

std::size_t MainThread::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.pending.size();
}

void MainThread::Discard() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.pending);
    }
}

void MainThread::MarkCurrent() {
    TheQueue().mainId = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
    return TheQueue().mainId == std::this_thread::get_id();
}

}  // namespace engine
