// The base of every operation that completes over several frames (scene loads, resource loads,
// web requests). Routines can co_await a std::shared_ptr to any subclass.
#pragma once

#include "engine/core/Event.h"

namespace engine {

class AsyncOperation {
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const { return done; }
    // 0..1; scene loads rest at 0.9 while activation is held back.
    float progress() const { return progressValue; }

    // Only scene loads look at this; elsewhere it is just kept.
    bool allowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }

    int priority = 0;  // a hint for schedulers that queue operations; higher first

    // Raised once, when the operation completes (on the main thread). A listener subscribed
    // after completion is not called: check isDone() first.
    Event<AsyncOperation*> completed;

protected:
    void SetProgress(float value) { progressValue = value < 0 ? 0 : (value > 1 ? 1 : value); }
    // For an operation that is run again (a request sent anew): not done, no progress, and the
    // listeners of the last run are dropped, so none is called for a run it did not ask about.
    void Restart() {
        progressValue = 0;
        done = false;
        completed.Clear();
    }
    // Sets progress to 1, marks the operation done and raises `completed`. Idempotent.
    void Complete() {
        if (done) return;
        progressValue = 1;
        done = true;
        completed.Invoke(this);
    }

private:
    float progressValue = 0;
    bool done = false;
    bool allowActivation = true;
};

}  // namespace engine
