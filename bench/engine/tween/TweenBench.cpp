// Frame cost of many running tweens: plain values, transform moves and small sequences.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

// One frame of the loop with N eased, endlessly looping float tweens.
void BM_FrameWithValueTweens(benchmark::State& state) {
    Loop loop;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                   0.5f + 0.001f * static_cast<float>(i % 100))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    loop.Run(2);
    for (auto _ : state) {
        loop.Step(1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N transforms each moving (local position, yoyo), half of them on real time.
void BM_FrameWithTransformMoves(benchmark::State& state) {
    Loop loop;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("T")->transform();
        DOLocalMove(t, {1, 2, 3}, 1.0f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(i % 2 == 0);
    }
    loop.Run(2);
    for (auto _ : state) loop.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithTransformMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N/3 looping sequences of a scale down, a callback and a scale back.
void BM_FrameWithSequences(benchmark::State& state) {
    Loop loop;
    const int n = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < n / 3; ++i) {
        Transform* t = GameObject::Create("T")->transform();
        Tweens::Sequence()
            .Append(DOScale(t, 0.9f, 0.25f))
            .AppendCallback([&ticks] { ++ticks; })
            .Append(DOScale(t, 1.0f, 0.25f))
            .SetLoops(-1);
    }
    loop.Run(2);
    for (auto _ : state) loop.Step(1.0f / 60);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
