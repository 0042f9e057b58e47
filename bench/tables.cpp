// Start-up cost of the configuration tables: every table read, parsed and mapped once, as the
// table models do on their first use.
#include <benchmark/benchmark.h>

#include "core/data/tables/GameTables.h"
#include "core/data/tables/LocalizationModel.h"
#include "tools/content/TableContentCheck.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace
{
// From disk: the resource cache is dropped first, so the files are read again.
void BM_LoadAllTablesCold(benchmark::State& state)
{
    LocalizationModel::ResetInstance();
    for (auto _ : state)
    {
        engine::Resources::ClearCache();
        GameTables tables = LoadGameTables(TableTexts::Device);
        benchmark::DoNotOptimize(tables.tanks.data());
    }
}
BENCHMARK(BM_LoadAllTablesCold)->Unit(benchmark::kMillisecond);

// Texts already in memory: parsing and mapping alone.
void BM_LoadAllTablesWarm(benchmark::State& state)
{
    LocalizationModel::ResetInstance();
    LoadGameTables(TableTexts::Device);
    for (auto _ : state)
    {
        GameTables tables = LoadGameTables(TableTexts::Device);
        benchmark::DoNotOptimize(tables.tanks.data());
    }
}
BENCHMARK(BM_LoadAllTablesWarm)->Unit(benchmark::kMillisecond);

// The English swap on top of the loading.
void BM_LoadAllTablesEnglish(benchmark::State& state)
{
    for (auto _ : state)
    {
        GameTables tables = LoadGameTables(TableTexts::English);
        benchmark::DoNotOptimize(tables.tanks.data());
    }
}
BENCHMARK(BM_LoadAllTablesEnglish)->Unit(benchmark::kMillisecond);

void BM_LocalizationModelCreate(benchmark::State& state)
{
    for (auto _ : state)
    {
        LocalizationModel::ResetInstance();
        benchmark::DoNotOptimize(&LocalizationModel::GetInstance());
    }
}
BENCHMARK(BM_LocalizationModelCreate)->Unit(benchmark::kMicrosecond);

void BM_GetValueWithArgument(benchmark::State& state)
{
    LocalizationModel::ResetInstance();
    LocalizationModel& model = LocalizationModel::GetInstance();
    std::vector<std::string> args = {"12"};
    for (auto _ : state)
        benchmark::DoNotOptimize(model.GetValue("gameview_lv", args));
}
BENCHMARK(BM_GetValueWithArgument);

void BM_ContentCheck(benchmark::State& state)
{
    GameTables tables = LoadGameTables();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckTableContents(tables).size());
}
BENCHMARK(BM_ContentCheck)->Unit(benchmark::kMillisecond);
} // namespace
