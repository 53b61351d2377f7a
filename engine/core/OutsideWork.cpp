/*
 * Holds the results of work done on other threads until the main thread may run them. Begin
 * records an item under a new id; Finish then posts the result at once in a real-time run, or
 * stores it and wakes the waiting frame loop in a simulated one. AwaitInFlight hands over ordinary
 * results, and ReleaseDue those that hit their time limit, once the simulated deadline has come.
 * One mutex guards the item list, and callbacks are posted to MainThread only after it is
 * released.
 */
#include "engine/core/OutsideWork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct Item {
    std::uint64_t id = 0;
    double limit = 0;     // [s], 0 = none
    double deadline = 0;  // real (simulated) time at which a timed-out result is handed over [s]
    SteadyClock::time_point waitUntil;
    bool finished = false;
    bool hitLimit = false;
    bool givenUp = false;  // the wait ran out: its result is posted whenever it comes
    std::function<void()> result;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Item> items;
    std::uint64_t lastId = 0;
    std::atomic<bool> simulated{false};
    // Mirrors items.size(), so InFlight and the early returns can read it without the mutex.
    std::atomic<std::size_t> count{0};
};

State& TheState() {
    static State s;
    return s;
}

// Call with the mutex held. Later items move down one place, so a loop that erases must not
// advance its index.
void Erase(State& s, std::size_t index) {
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(index));
    s.count.store(s.items.size());
}

}  // namespace

void OutsideWork::SetSimulated(bool simulated) {
    TheState().simulated.store(simulated);
}

bool OutsideWork::simulated() {
    return TheState().simulated.load();
}

std::uint64_t OutsideWork::Begin(double timeLimitSeconds) {
    auto& s = TheState();
    // Zero or less means no limit. A 3 s limit begun at unscaled time 10 gives deadline 13, while
    // the wall-clock wait lasts 3 + 5 = 8 s.
    const double limit = timeLimitSeconds > 0 ? timeLimitSeconds : 0;
    const double wait = limit > 0 ? limit + kGraceSeconds : kUnlimitedWaitSeconds;
    std::lock_guard lock(s.mutex);
    Item item;
    item.id = ++s.lastId;
    item.limit = limit;
    item.deadline = Time::unscaledTimeAsDouble() + limit;
    item.waitUntil = SteadyClock::now() +
                     std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(wait));
    s.items.push_back(std::move(item));
    s.count.store(s.items.size());
    return s.lastId;
}

void OutsideWork::Finish(std::uint64_t id, std::function<void()> result, bool hitLimit) {
    auto& s = TheState();
    std::function<void()> postNow;
    {
        std::lock_guard lock(s.mutex);
        std::size_t i = 0;
        while (i < s.items.size() && s.items[i].id != id) ++i;
        if (i == s.items.size() || s.items[i].finished) return;  // dropped, discarded or repeated
        Item& item = s.items[i];
        // The frame loop no longer waits for a given-up item, so its late result goes straight out
        // even in a simulated run.
        if (!s.simulated.load() || item.givenUp) {
            postNow = std::move(result);
            Erase(s, i);
        } else {
            item.finished = true;
            item.hitLimit = hitLimit;
            item.result = std::move(result);
        }
    }
    if (postNow) {
        MainThread::Post(std::move(postNow));
    } else {
        s.changed.notify_all();
    }
}

void OutsideWork::Drop(std::uint64_t id) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        if (s.items[i].id != id) continue;
        Erase(s, i);
        return;
    }
}

std::size_t OutsideWork::InFlight() {
    return TheState().count.load();
}

void OutsideWork::AwaitInFlight() {
    auto& s = TheState();
    if (s.count.load() == 0 || !s.simulated.load()) return;
    std::vector<std::function<void()>> ready;
    {
        std::unique_lock lock(s.mutex);
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            // Looked up by id after every wait: Finish only changes items, Drop and Discard are
            // main-thread calls and cannot run while this one waits.
            if (s.items[i].finished || s.items[i].givenUp) continue;
            const std::uint64_t id = s.items[i].id;
            const auto until = s.items[i].waitUntil;
            // The predicate filters spurious wake-ups and wakes meant for other items. Each end
            // time was fixed at Begin, so the waits for several items overlap instead of adding
            // up.
            const bool done = s.changed.wait_until(lock, until, [&] {
                for (const Item& item : s.items)
                    if (item.id == id) return item.finished;
                return true;
            });
            if (!done) {
                s.items[i].givenUp = true;
                char line[200];
                std::snprintf(
                    line, sizeof line,
                    "[OutsideWork] Work with a %g s limit has not reported after %g s of wall "
                    "time; the simulated run goes on without waiting for it",
                    s.items[i].limit,
                    s.items[i].limit > 0 ? s.items[i].limit + kGraceSeconds : kUnlimitedWaitSeconds);
                Debug::LogError(line);
            }
        }
        for (std::size_t i = 0; i < s.items.size();) {
            Item& item = s.items[i];
            // Timeout results stay in the list for ReleaseDue, however early the worker reported
            // them.
            if (item.finished && !item.hitLimit) {
                ready.push_back(std::move(item.result));
                Erase(s, i);
            } else {
                ++i;
            }
        }
    }
    // Posted in the order the work began, not the order it finished, so thread timing does not
    // change the sequence.
    for (auto& fn : ready) MainThread::Post(std::move(fn));
}

void OutsideWork::ReleaseDue(double now) {
    auto& s = TheState();
    if (s.count.load() == 0) return;
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(s.mutex);
        // After a switch back to real time, results stored during the simulated run are released
        // here whatever their deadline.
        const bool simulated = s.simulated.load();
        for (std::size_t i = 0; i < s.items.size();) {
            Item& item = s.items[i];
            // A small tolerance so a limit that is a whole number of frames ends on that frame.
            if (item.finished && (!simulated || now + 1e-9 >= item.deadline)) {
                ready.push_back(std::move(item.result));
                Erase(s, i);
            } else {
                ++i;
            }
        }
    }
    for (auto& fn : ready) MainThread::Post(std::move(fn));
}

void OutsideWork::Discard() {
    auto& s = TheState();
    // Declared outside the locked block, so the callbacks are destroyed after the mutex is
    // released and a captured object's destructor can call this class without deadlock. lastId is
    // kept, so a late Finish for a forgotten item cannot match a newer one.
    std::vector<Item> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.items);
        s.count.store(0);
    }
}

}  // namespace engine
