// Frame cost of the loop itself: many behaviours, many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"

namespace {

using namespace engine;

class Empty : public Behaviour {};

class Ticking : public Behaviour {
public:
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

class RoutineHost : public Behaviour {
public:
    int resumes = 0;
    Routine IEEveryFrame() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
    Routine IEWaitLong() { co_await WaitForSeconds{1e9f}; }
};

template <class T>
void FrameWithBehaviours(benchmark::State& state) {
    Loop loop;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("B")->AddComponent<T>();
    loop.Run(10, 0.016f);
    for (auto _ : state) loop.Step(0.016f);
}

// Behaviours without frame hooks: the loop should not visit them at all.
void BM_FrameEmptyBehaviours(benchmark::State& state) {
    FrameWithBehaviours<Empty>(state);
}
BENCHMARK(BM_FrameEmptyBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Behaviours with a trivial Update: the cost of visiting them.
void BM_FrameUpdatingBehaviours(benchmark::State& state) {
    FrameWithBehaviours<Ticking>(state);
}
BENCHMARK(BM_FrameUpdatingBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every routine resumes every frame.
void BM_FrameResumingRoutines(benchmark::State& state) {
    Loop loop;
    auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->IEEveryFrame());
    loop.Run(10, 0.016f);
    for (auto _ : state) loop.Step(0.016f);
    state.counters["resumes/frame"] =
        benchmark::Counter(static_cast<double>(host->resumes) / (state.iterations() + 10));
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Routines waiting on game time that is far off: checked, not resumed.
void BM_FrameWaitingRoutines(benchmark::State& state) {
    Loop loop;
    auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->IEWaitLong());
    loop.Run(10, 0.016f);
    for (auto _ : state) loop.Step(0.016f);
}
BENCHMARK(BM_FrameWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
