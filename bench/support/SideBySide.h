// Timing a case beside its raw floor in the same iterations, so the machine's load falls on both
// alike: each iteration runs ours and the floor once, taking turns at going first (the one that
// runs second finds the data and the library's code warm).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchsupport {

// Use with ->UseManualTime(): the iteration time is ours; `ratio` is ours / raw over the same
// iterations and `raw_us` the floor's time per iteration. `each` runs after every iteration,
// outside both timings (for counters that show both do the same work).
template <class Ours, class Raw, class Each>
void SideBySide(benchmark::State& state, Ours&& ours, Raw&& raw, Each&& each) {
    double oursTime = 0, rawTime = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            if ((k == 0) == oursFirst) {
                ours();
                a = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            } else {
                raw();
                b = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            }
        }
        oursFirst = !oursFirst;
        oursTime += a;
        rawTime += b;
        each();
        state.SetIterationTime(a);
    }
    state.counters["raw_us"] = benchmark::Counter(rawTime * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = rawTime > 0 ? oursTime / rawTime : 0;
}

template <class Ours, class Raw>
void SideBySide(benchmark::State& state, Ours&& ours, Raw&& raw) {
    SideBySide(state, ours, raw, [] {});
}

}  // namespace benchsupport
