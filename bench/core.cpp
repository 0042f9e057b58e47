// App::Step over a world of 10,000 objects of which 1,000 have an Update.
#include <benchmark/benchmark.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace
{
class Ticker : public Behaviour
{
public:
    float acc = 0;
    void Update() override { acc += 1.0f; }
};

class Still : public Behaviour
{
};

void BM_AppStep(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    const int withUpdate = static_cast<int>(state.range(1));
    App app;
    for (int i = 0; i < total; ++i)
    {
        auto* go = GameObject::Create("o");
        if (i < withUpdate)
            go->AddComponent<Ticker>();
        else
            go->AddComponent<Still>();
    }
    app.Step(1.0f / 60);
    for (auto _ : state)
        app.Step(1.0f / 60);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(total) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// Objects with no steps must cost (nearly) nothing: compare 10,000/1,000 with 1,000/1,000.
BENCHMARK(BM_AppStep)->Args({10000, 1000})->Args({1000, 1000})->Args({10000, 0})->Unit(benchmark::kMicrosecond);
