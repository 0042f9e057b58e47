// Prefs write cost: the game saves after nearly every write, so set+Save of one key is the common
// path; a reward payout writes a handful of keys and saves once.
#include "engine/store/Prefs.h"
#include "engine/core/Debug.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A store with a realistic number of keys already in it, in a folder of its own.
class StoreFolder
{
public:
    StoreFolder()
    {
        dir_ = std::filesystem::temp_directory_path() / ("treadline-bench-prefs-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        engine::Debug::SetPrintEnabled(false);
        engine::Prefs::Open(dir_);
        for (int i = 0; i < 300; ++i)
            engine::Prefs::SetInt("frag" + std::to_string(i), i);
        engine::Prefs::Save();
    }
    ~StoreFolder()
    {
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

void BM_PrefsSetSaveOneKey(benchmark::State& state)
{
    StoreFolder folder;
    int value = 0;
    for (auto _ : state)
    {
        engine::Prefs::SetInt("Diamond", ++value);
        benchmark::DoNotOptimize(engine::Prefs::Save());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetSaveOneKey)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetSaveTwentyKeys(benchmark::State& state)
{
    StoreFolder folder;
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back("LevelKey_" + std::to_string(i));
    int value = 0;
    for (auto _ : state)
    {
        ++value;
        for (const auto& key : keys)
            engine::Prefs::SetInt(key, value);
        benchmark::DoNotOptimize(engine::Prefs::Save());
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PrefsSetSaveTwentyKeys)->Unit(benchmark::kMicrosecond);

// The longest single set+Save of `count` saves, `pauseUs` apart: the stall a player would feel in one
// frame. Reported time is that maximum (manual time), so the goal is read straight off the table.
void LongestSave(benchmark::State& state, int count, useconds_t pauseUs)
{
    StoreFolder folder;
    int value = 0;
    int64_t overOneMs = 0; // on a loaded machine the scheduler alone makes a few; stalls make many
    for (auto _ : state)
    {
        double longest = 0;
        for (int i = 0; i < count; ++i)
        {
            auto start = std::chrono::steady_clock::now();
            engine::Prefs::SetInt("Diamond", ++value);
            benchmark::DoNotOptimize(engine::Prefs::Save());
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, took);
            overOneMs += took > 0.001 ? 1 : 0;
            if (pauseUs > 0)
                usleep(pauseUs);
        }
        state.SetIterationTime(longest);
    }
    state.counters["saves_over_1ms"] = benchmark::Counter(static_cast<double>(overOneMs), benchmark::Counter::kAvgIterations);
}

// A long session of saves back to back.
void BM_PrefsLongestSaveOf20000(benchmark::State& state) { LongestSave(state, 20000, 0); }
BENCHMARK(BM_PrefsLongestSaveOf20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same with a game's pace: a pause after each save lets the checkpoint thread catch up, so the log
// starts over every few hundred saves (the save that started it over used to sync it to disk).
void BM_PrefsLongestPacedSaveOf2000(benchmark::State& state) { LongestSave(state, 2000, 1000); }
BENCHMARK(BM_PrefsLongestPacedSaveOf2000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_PrefsGetInt(benchmark::State& state)
{
    StoreFolder folder;
    const std::string key = "frag150";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Prefs::GetInt(key, -1));
}
BENCHMARK(BM_PrefsGetInt);
} // namespace
