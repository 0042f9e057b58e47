// 10,000 running tweens advanced once per frame: the per-tween cost of the tween manager.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

using namespace engine;

namespace
{
// Must run after the timed loop, when iterations() is final. kIsRate divides tweens times
// iterations by the elapsed time and kInvert flips that into seconds per tween: 10,000 tweens at 1
// ms an update give 1e-7, or 100 ns.
void Report(benchmark::State& state, int tweens)
{
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(tweens) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Float values through a getter and a setter (UI fills, counters, volumes).
void BM_ValueTweens(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    App app;
    // Sized once and never grown, since each tween's getter and setter keep a raw pointer to an
    // element.
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        float* v = &values[static_cast<size_t>(i)];
        // Durations run from 0.5 s to about 1.5 s at n = 10,000, so the tweens turn round on
        // different frames instead of all at once.
        TweenTo<float>(
            nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.0001f * i)
            .Ease(Ease::InOutSine)
            .Loops(-1, LoopType::Yoyo);
    }
    // Updates the tween manager directly, not through App::Step, so no other frame work is timed.
    for (auto _ : state)
        Tweens::Update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
    Report(state, n);
}

// Local positions of transforms (one object each), half of them on unscaled time.
void BM_TransformTweens(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    App app;
    for (int i = 0; i < n; ++i)
    {
        Transform* t = GameObject::Create("o")->transform();
        Tween tw = TweenLocalMove(t, {1, 2, 3}, 0.5f + 0.0001f * i).Loops(-1, LoopType::Yoyo);
        if (i % 2)
            tw.Unscaled();
    }
    for (auto _ : state)
        Tweens::Update(1.0f / 60, 1.0f / 60);
    Report(state, n);
}

// Sequences of three steps each, looping.
void BM_Sequences(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    App app;
    for (int i = 0; i < n; ++i)
    {
        Transform* t = GameObject::Create("o")->transform();
        Sequence s = Sequence::Create();
        // One cycle lasts 0.2 + 0.2 + 0.3 = 0.7 s, about 42 updates, and is the same for every
        // sequence, so they all loop together.
        s.Append(TweenScale(t, 1.1f, 0.2f)).Append(TweenScale(t, 0.9f, 0.2f)).AppendInterval(0.3f);
        s.Loops(-1);
    }
    for (auto _ : state)
        Tweens::Update(1.0f / 60, 1.0f / 60);
    // n counts sequences here, so the figure is the cost of a whole sequence, not of each step in
    // it.
    Report(state, n);
}
} // namespace

BENCHMARK(BM_ValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);
