// The tank store's visible-cell pass on the shipped home scene: the list scrolled step by step
// across all 13 rows and back (cells lent and returned as rows come in and go out), and the pass
// of a physics step with the list standing still (every visible cell repainted). The pass alone is
// timed. Goal: under 50 microseconds a pass.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/world.h"
#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/store/Prefs.h"
#include "home/shell/HomeUICtr.h"
#include "home/store/TankStorePopCtr.h"

using namespace engine;

namespace
{
constexpr int64_t kNow = 1'700'000'000;
// Content offsets a scroll visits: 60 steps from the left end to the right end.
constexpr int kSteps = 60;

TankStorePopCtr* OpenStore(App& app)
{
    bench::OpenWorld("treadline-bench-store", bench::Pictures::On);
    Clock::Set(kNow);
    GameData::SetGuide_TankMerge_IsCompleted(true);
    GameData::SetCoin(1'000'000);
    MergeModel::ResetInstance();
    SceneManager::LoadScene("HomeScene");
    app.StepFrames(3);
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
        return nullptr;
    home->ShowTankStorePop();
    app.StepSeconds(1.0f);
    TankStorePopCtr* store = TankStorePopCtr::Instance();
    if (!store || !store->isOpen() || store->cells().size() != 13)
        return nullptr;
    // The store's own physics-step pass is left out of the timing.
    store->SetEnabled(false);
    return store;
}

void TearDown()
{
    Clock::UseReal();
    Prefs::Close();
}

void BM_TankStoreScroll(benchmark::State& state)
{
    App app;
    TankStorePopCtr* store = OpenStore(app);
    if (!store)
    {
        state.SkipWithError("no open tank store");
        TearDown();
        return;
    }
    RectTransform* content = store->scrollView->content();
    const float range = content->sizeDelta().x - store->BandWidth();
    int step = 0;
    int dir = 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        step += dir;
        if (step == kSteps || step == 0)
            dir = -dir;
        content->SetAnchoredPosition({-range * static_cast<float>(step) / kSteps, content->anchoredPosition().y});
        state.ResumeTiming();
        store->onScroll(Vector2::zero());
    }
    TearDown();
}
BENCHMARK(BM_TankStoreScroll)->Unit(benchmark::kMicrosecond);

void BM_TankStoreStill(benchmark::State& state)
{
    App app;
    TankStorePopCtr* store = OpenStore(app);
    if (!store)
    {
        state.SkipWithError("no open tank store");
        TearDown();
        return;
    }
    for (auto _ : state)
        store->Refresh();
    TearDown();
}
BENCHMARK(BM_TankStoreStill)->Unit(benchmark::kMicrosecond);
} // namespace
