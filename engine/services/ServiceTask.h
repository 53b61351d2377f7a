// The asynchronous step of a platform service (fetch, activate, dependency check): an operation
// that routines can co_await, that the game can poll, or that runs continuations on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/MainThread.h"

namespace engine {

template <class T>
class ServiceTask : public AsyncOperation, public std::enable_shared_from_this<ServiceTask<T>> {
public:
    using Continuation = std::function<void(const ServiceTask&)>;

    static std::shared_ptr<ServiceTask> Create() { return std::make_shared<ServiceTask>(); }

    bool IsCompleted() const { return isDone(); }
    // Done with an error; Result() then holds the value the service gave with it (often the default).
    bool IsFaulted() const { return isDone() && faulted; }
    const T& Result() const { return value; }
    const std::string& Error() const { return errorText; }

    // `fn` runs on the main thread once the task is done: as part of the completion, or, when the
    // task is already done, during the next drain of the main-thread queue (never inside this call).
    void ContinueWithOnMainThread(Continuation fn) {
        if (!fn) return;
        if (isDone()) {
            auto self = this->weak_from_this().lock();
            if (!self) return;  // not owned by a shared_ptr: nothing can keep it alive for the drain
            MainThread::Post([self, fn = std::move(fn)] { fn(*self); });
            return;
        }
        continuations.push_back(std::move(fn));
    }

    // The service's side. From the main thread the task completes at once; from another thread the
    // completion is posted. A task completes once; later calls are ignored.
    void SetResult(T result) { Finish(std::move(result), false, {}); }
    void SetError(std::string message, T result = T{}) {
        Finish(std::move(result), true, std::move(message));
    }

private:
    void Finish(T result, bool isFault, std::string message) {
        auto owner = this->weak_from_this().lock();
        if (owner && !MainThread::IsMainThread()) {
            auto self = std::move(owner);
            MainThread::Post(
                [self, result = std::move(result), isFault, message = std::move(message)]() mutable {
                    self->Finish(std::move(result), isFault, std::move(message));
                });
            return;
        }
        if (isDone() || finishing) return;
        finishing = true;
        value = std::move(result);
        faulted = isFault;
        errorText = std::move(message);
        auto self = this->weak_from_this().lock();  // a continuation may drop the last outside reference
        std::vector<Continuation> pending;
        pending.swap(continuations);
        Complete();
        for (auto& fn : pending) fn(*this);
    }

    T value{};
    bool faulted = false;
    bool finishing = false;
    std::string errorText;
    std::vector<Continuation> continuations;
};

}  // namespace engine
