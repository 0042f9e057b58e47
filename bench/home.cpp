// The whole frame of the home scene on the offscreen driver (Mesa's software GL on this machine), at
// the default portrait window of 450 x 800: the scene's behaviours, the UI's layout and layers and the
// draw, with and without multisampling. "allocs" counts the heap allocations of a frame.
// The window rows open a window (headless, on SDL's offscreen driver): a window shows every frame, so
// its multisampled frame is resolved every frame, and the copy to the window and the swap are in it.
// The refill rows fill every canvas layer afresh each frame, as the UI did before a layer kept its
// batch while nothing it is filled from changed: the same run shows what keeping it saves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "bench/world.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UISystem.h"

namespace
{
long gAllocations = 0; // counted on the main thread only: the GL driver's threads allocate too

thread_local bool tMain = false;

// Out of line, so the compiler does not pair the free with the replaced operator new below.
[[gnu::noinline]] void Release(void* p) { std::free(p); }
} // namespace

void* operator new(size_t size)
{
    if (tMain)
        ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }

namespace
{
using namespace engine;

// Out of line, so an instruction profile can collect the measured frames alone.
[[gnu::noinline]] void MeasuredFrame(App& app)
{
    app.Step(1.0f / 60.0f);
    Graphics::Finish();
}

void BM_HomeFrame(benchmark::State& state)
{
    tMain = true;
    Debug::SetPrintEnabled(false);
    GraphicsConfig config;
    config.mode = state.range(1) ? GraphicsMode::Window : GraphicsMode::Offscreen;
    config.width = 450;
    config.height = 800;
    if (!Graphics::Init(config))
    {
        state.SkipWithError("no GL context");
        return;
    }
    QualitySettings::SetAntiAliasing(static_cast<int>(state.range(0)));
    const bool refillAll = state.range(2) != 0;
    {
        App app;
        bench::OpenWorld("treadline-bench-home", bench::Pictures::On);
        host::Host::Reset();
        SceneManager::LoadScene("HomeScene");
        app.StepFrames(120); // the scene's entrance animations are over, uploads and first uses done
        Graphics::Finish();
        double totalMs = 0;
        const long before = gAllocations;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            if (refillAll)
                ui_detail::MarkAllLayersChanged();
            MeasuredFrame(app);
            totalMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
        state.counters["ms_per_frame"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
        state.counters["draw_calls"] = Graphics::lastFrameStats().drawCalls;
        Prefs::Close();
    }
    Graphics::Shutdown();
    tMain = false;
}
} // namespace

BENCHMARK(BM_HomeFrame)
    ->ArgNames({"msaa", "window", "refill"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({4, 0, 0})
    ->Args({4, 0, 1})
    ->Args({0, 1, 0})
    ->Args({2, 1, 0})
    ->Args({4, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
