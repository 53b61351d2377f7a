// The routine scheduler: starting, suspending on waits, resuming from the loop's phases, killing.
#include "engine/core/Routine.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/detail/Guard.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace detail {
namespace {

// Tolerance for time waits: sums of frame durations rarely land exactly on the due time.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void SuspendRoutine(RoutineTask* task, std::coroutine_handle<> current, const RoutineWait& wait) {
    World::Get().Suspend(task, current, wait);
}

void FinishRoutine(RoutineTask* task) {
    if (task && task->state == RoutineTask::State::Running) task->state = RoutineTask::State::Finished;
}

void FailRoutine(RoutineTask* task) {
    std::string what = "unknown exception";
    // Called from inside the coroutine's handler: rethrown here only to read its message.
    Guard([] { throw; },
          [&](const char* message) {
              if (message) what = message;
          });
    std::string who = task && task->owner ? " on '" + task->owner->name() + "'" : std::string();
    Debug::LogError("[Routine] A routine" + who + " failed and was stopped: " + what);
    if (task) task->killRequested = true;
}

bool RoutineKilled(const RoutineTask* task) {
    return !task || task->killRequested;
}

void World::DetachFromOwner(RoutineTask* task) {
    Behaviour* owner = task->owner;
    int index = task->ownerIndex;
    task->owner = nullptr;
    task->ownerIndex = -1;
    if (!owner || index < 0) return;
    auto& v = owner->routines;
    if (index >= static_cast<int>(v.size()) || v[index].get() != task) return;
    if (index != static_cast<int>(v.size()) - 1) {
        v[index] = std::move(v.back());
        v[index]->ownerIndex = index;
    }
    v.pop_back();
}

RoutineHandle World::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    GameObject* go = owner->gameObject();
    if (!owner->IsAlive() || owner->destroying || !go || go->destroying || !go->activeInHierarchy()) {
        Debug::LogError("[Routine] Couldn't start a routine on '" + owner->name() +
                        "': its game object is inactive or being destroyed");
        return {};
    }
    if (!tasksReserved) {
        // Handles keep a finished routine's task alive until they are overwritten, so more tasks
        // live at once than routines run: the first start sets enough of them aside that a later
        // peak (more bots in the race) needs no new memory.
        tasksReserved = true;
        std::vector<std::shared_ptr<RoutineTask>> spare;
        spare.reserve(kReservedTasks);
        for (std::size_t i = 0; i < kReservedTasks; ++i)
            spare.push_back(std::allocate_shared<RoutineTask>(BlockPoolAllocator<RoutineTask>{}));
    }
    auto task = std::allocate_shared<RoutineTask>(BlockPoolAllocator<RoutineTask>{});
    Routine::Handle h = routine.Release();
    h.promise().task = task.get();
    task->root = h;
    task->current = h;
    task->owner = owner;
    task->ownerIndex = static_cast<int>(owner->routines.size());
    // Room for a few at once from the first: an object's later, overlapping routines (a bot's
    // fall during its leave) then need no larger list.
    if (owner->routines.capacity() == 0) owner->routines.reserve(4);
    owner->routines.push_back(task);
    RoutineHandle handle{std::weak_ptr<RoutineTask>(task)};
    Resume(task);
    return handle;
}

void World::StopRoutine(Behaviour* owner, const RoutineHandle& handle) {
    std::shared_ptr<RoutineTask> task = handle.Task().lock();
    if (task && task->owner == owner) Kill(task.get());
}

void World::StopAllRoutines(Behaviour* owner) {
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    while (!owner->routines.empty()) {
        tasks.swap(owner->routines);
        for (auto& t : tasks) {
            t->owner = nullptr;
            t->ownerIndex = -1;
        }
        // Destroying frames runs destructors, which may start routines on the owner again.
        for (auto& t : tasks) Kill(t.get());
        tasks.clear();
    }
    // The list's memory goes back to the owner: an object parked and handed out again starts its
    // routines without a new list.
    if (tasks.capacity() > owner->routines.capacity()) owner->routines.swap(tasks);
}

void World::Kill(RoutineTask* task) {
    using State = RoutineTask::State;
    if (task->state == State::Finished || task->state == State::Killed) return;
    std::shared_ptr<RoutineTask> keep = task->shared_from_this();
    DetachFromOwner(task);
    if (task->state == State::Running) {
        // Still on the stack: it ends at its next suspension.
        task->killRequested = true;
        return;
    }
    task->state = State::Killed;
    task->current = {};
    if (auto root = std::exchange(task->root, {})) root.destroy();
}

void World::Dispose(RoutineTask* task) {
    DetachFromOwner(task);
    if (task->state != RoutineTask::State::Finished) task->state = RoutineTask::State::Killed;
    task->current = {};
    if (auto root = std::exchange(task->root, {})) root.destroy();
}

void World::Resume(const std::shared_ptr<RoutineTask>& taskRef) {
    std::shared_ptr<RoutineTask> keep = taskRef;
    RoutineTask* task = keep.get();
    task->state = RoutineTask::State::Running;
    task->current.resume();
    if (task->state == RoutineTask::State::Running && !task->killRequested) {
        Debug::LogError("[Routine] A routine awaited something that is not a routine wait and was stopped");
        task->killRequested = true;
    }
    if (task->killRequested || task->state == RoutineTask::State::Finished) Dispose(task);
}

void World::Suspend(RoutineTask* task, std::coroutine_handle<> current, const RoutineWait& wait) {
    if (!task) {
        Debug::LogError("[Routine] A routine was run outside StartRoutine; it will not resume");
        return;
    }
    if (task->killRequested) return;
    task->current = current;
    task->wait = wait;
    task->state = RoutineTask::State::Waiting;
    switch (wait.kind) {
        case WaitKind::FixedUpdate:
            task->stamp = fixedStepCount;
            fixedWaiters.push_back(task->shared_from_this());
            return;
        case WaitKind::EndOfFrame:
            endWaiters.push_back(task->shared_from_this());
            return;
        case WaitKind::Seconds:
            task->due = time + wait.seconds;
            break;
        case WaitKind::SecondsRealtime:
            task->due = unscaledTime + wait.seconds;
            break;
        default:
            break;
    }
    task->stamp = frameCount;
    frameWaiters.push_back(task->shared_from_this());
}

bool World::WaitOver(RoutineTask& task) {
    const RoutineWait& w = task.wait;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return time >= task.due - kTimeEpsilon;
        case WaitKind::SecondsRealtime:
            return unscaledTime >= task.due - kTimeEpsilon;
        case WaitKind::Until:
            return (*w.predicate)();
        case WaitKind::While:
            return !(*w.predicate)();
        case WaitKind::Operation:
            return w.operation->isDone();
        case WaitKind::Handle:
            return !w.handle->IsRunning();
        default:
            return true;
    }
}

void World::ProcessFrameWaiters() {
    frameScratch.swap(frameWaiters);
    for (auto& t : frameScratch) {
        if (t->state != RoutineTask::State::Waiting) continue;
        if (t->stamp == frameCount) {  // suspended during this frame: from the next one on
            frameWaiters.push_back(std::move(t));
            continue;
        }
        bool over = false;
        const bool checked = Guard([&] { over = WaitOver(*t); },
                                   [](const char* what) {
                                       const std::string line =
                                           "[Routine] A wait condition failed; the routine was stopped";
                                       Debug::LogError(what ? line + ": " + what : line);
                                   });
        if (!checked) {
            Kill(t.get());
            continue;
        }
        if (over)
            Resume(t);
        else
            frameWaiters.push_back(std::move(t));
    }
    frameScratch.clear();
}

void World::ProcessFixedWaiters() {
    if (fixedWaiters.empty()) return;
    fixedScratch.swap(fixedWaiters);
    for (auto& t : fixedScratch) {
        if (t->state != RoutineTask::State::Waiting) continue;
        if (t->stamp >= fixedStepCount)
            fixedWaiters.push_back(std::move(t));
        else
            Resume(t);
    }
    fixedScratch.clear();
}

void World::ProcessEndOfFrameWaiters() {
    if (endWaiters.empty()) return;
    endScratch.swap(endWaiters);
    for (auto& t : endScratch)
        if (t->state == RoutineTask::State::Waiting) Resume(t);
    endScratch.clear();
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
    std::shared_ptr<detail::RoutineTask> t = task.lock();
    return t &&
           (t->state == detail::RoutineTask::State::Running ||
            t->state == detail::RoutineTask::State::Waiting) &&
           !t->killRequested;
}

}  // namespace engine
