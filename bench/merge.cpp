// The merge board's frame step with all 20 cells holding producing tanks, on the shipped home
// scene with a real store: a frame in which every tank pays (its coins, its tip, the buy button and
// the top bar redrawn), one in which a single tank pays (the usual paying frame: the tanks' stamps
// spread over their period), and a production frame in which none is due yet. The step alone is timed;
// between two steps the world runs three frames untimed, with the board's own step switched off.
// The board in play times every frame's step over whole production periods: its mean is the figure
// held against the goal of 20 us a frame, its worst frame a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/world.h"
#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/store/Prefs.h"
#include "home/merge/MergeCellCtr.h"
#include "home/merge/MergeViewCtr.h"

using namespace engine;

namespace
{
constexpr int64_t kNow = 1'700'000'000;

MergeViewCtr* BuildBoard(App& app)
{
    bench::OpenWorld("treadline-bench-merge", bench::Pictures::On);
    Clock::Set(kNow);
    // Every cell a tank of its own level, so all 20 produce.
    std::vector<MergeCellVO> board = MergeModel::DefaultBoard();
    for (size_t i = 0; i < board.size(); ++i)
        board[i] = MergeCellVO(MergeCellType::TANK, 1, static_cast<int>(i % 14) + 1);
    Prefs::SetString("MergeCells", MergeModel::BoardJson(board));
    Prefs::Save();
    MergeModel::ResetInstance();
    SceneManager::LoadScene("HomeScene");
    app.StepFrames(3);
    MergeViewCtr* view = MergeViewCtr::Instance();
    if (!view || !view->IsBuilt() || view->GetTanksCountInMerge() != MergeModel::kCellCount)
        return nullptr;
    view->SetEnabled(false);
    // Production runs on frames whose number is a multiple of 3; three frames apart stay on one.
    while (Time::frameCount() % 3 != 0)
        app.Step(1.0f / 60.0f);
    return view;
}

void TearDown()
{
    Clock::UseReal();
    Prefs::Close();
}

// The board, or the run skipped with its reason.
MergeViewCtr* OpenBoard(benchmark::State& state, App& app)
{
    MergeViewCtr* view = BuildBoard(app);
    if (!view)
    {
        state.SkipWithError("no board of 20 tanks");
        TearDown();
    }
    return view;
}

enum class Due
{
    All,
    One,
    None,
};

void RunBoard(benchmark::State& state, Due due)
{
    App app;
    MergeViewCtr* view = OpenBoard(state, app);
    if (!view)
        return;
    const int64_t start = GameData::Coin();
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Over a second, so the last step's coin tips have ended and gone back to the pool (in
        // play a tank pays every 10 s); the last frame is a normal one, so the step sees its time.
        app.StepFrames(2, 0.6f);
        app.Step(1.0f / 60.0f);
        if (due == Due::All)
            Clock::Advance(10);
        else if (due == Due::One)
        {
            // One tank's period has run out; the others stay inside theirs.
            MergeCellCtr* cell = view->GetCellItemByIdx(next);
            next = (next + 1) % MergeModel::kCellCount;
            cell->CellVO().productTime = static_cast<int>(Clock::NowSeconds() - 10);
            cell->StartTimer();
        }
        state.ResumeTiming();
        view->Update();
    }
    state.counters["coins/step"] = static_cast<double>(GameData::Coin() - start) / static_cast<double>(state.iterations());
    TearDown();
}

// The board as it runs in play: the 20 tanks' stamps spread over their 10 s period (two tanks to a
// second, as bought at different times), the clock moving on a second every 60 frames, production
// on every third frame, the board's save every 5 s. Each frame the world steps untimed, then the
// board's own step alone is timed. Run over whole periods (600 frames each), so each tank pays as
// often as in play.
void BM_BoardStepInPlay(benchmark::State& state)
{
    App app;
    MergeViewCtr* view = OpenBoard(state, app);
    if (!view)
        return;
    constexpr int kFramesPerSecond = 60;
    const int64_t now = Clock::NowSeconds();
    for (int i = 0; i < MergeModel::kCellCount; ++i)
    {
        MergeCellCtr* cell = view->GetCellItemByIdx(i);
        cell->CellVO().productTime = static_cast<int>(now - i * MergeCellCtr::TIME / MergeModel::kCellCount);
        cell->StartTimer();
    }
    const int64_t start = GameData::Coin();
    int frame = 0;
    int paying = 0;
    double worst = 0;
    for (auto _ : state)
    {
        app.Step(1.0f / kFramesPerSecond);
        if (++frame % kFramesPerSecond == 0)
            Clock::Advance(1);
        const int64_t before = GameData::Coin();
        const auto t0 = std::chrono::steady_clock::now();
        view->Update();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        if (GameData::Coin() != before)
            ++paying;
    }
    const double periods = static_cast<double>(frame) / (MergeCellCtr::TIME * kFramesPerSecond);
    state.counters["worst_us"] = worst * 1e6;
    state.counters["paying_frames/period"] = static_cast<double>(paying) / periods;
    state.counters["coins/period"] = static_cast<double>(GameData::Coin() - start) / periods;
    TearDown();
}

void BM_BoardStepAllTwentyPay(benchmark::State& state) { RunBoard(state, Due::All); }
void BM_BoardStepOnePays(benchmark::State& state) { RunBoard(state, Due::One); }
void BM_BoardStepNoneDue(benchmark::State& state) { RunBoard(state, Due::None); }
} // namespace

// A fixed count: the untimed frames between two steps cost far more than the step itself.
BENCHMARK(BM_BoardStepAllTwentyPay)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardStepOnePays)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardStepNoneDue)->Iterations(300)->Unit(benchmark::kMicrosecond);
// Three whole periods of frames.
BENCHMARK(BM_BoardStepInPlay)->Iterations(1800)->UseManualTime()->Unit(benchmark::kMicrosecond);
