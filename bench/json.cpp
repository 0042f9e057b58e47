// Table loading cost: every table is parsed once per process, at model creation; the biggest
// tables are around a megabyte.
#include "engine/json/Json.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
enum class UnlockType
{
    Free = 1,
    Video = 5,
};

// One table row mixing integers, strings, float arrays, an enum, a 64-bit integer and a bool, so
// the mapping is timed over several kinds of value. The initializers give each scalar a defined
// value before anything is loaded into it.
struct TankRow
{
    int id = 0;
    std::string name;
    std::string name_en;
    std::string des;
    std::string des_en;
    std::vector<float> attack;
    std::vector<float> life;
    UnlockType unlocktype = UnlockType::Free;
    int value = 0;
    std::int64_t coin = 0;
    float criticalChance = 0;
    float fireRate = 0;
    float attackFar = 0;
    float bulletRandOffset = 0;
    float moveSpeed = 0;
    float defendVal = 0;
    bool locked = false;

    // The single list of keys that both ToJson and LoadRows go through: the visitor gets each key
    // with a reference to its member, so it can read or write it. A member left out here would
    // drop out of the text and of the loaded rows alike.
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("name_en", name_en);
        a("des", des);
        a("des_en", des_en);
        a("attack", attack);
        a("life", life);
        a("unlocktype", unlocktype);
        a("value", value);
        a("coin", coin);
        a("criticalChance", criticalChance);
        a("fireRate", fireRate);
        a("attackFar", attackFar);
        a("bulletRandOffset", bulletRandOffset);
        a("moveSpeed", moveSpeed);
        a("defendVal", defendVal);
        a("locked", locked);
    }
};

// About 1 MB of rows, written by the mapping itself (so it is what a round trip would produce).
const std::string& TableText()
{
    // Built on the first call and kept for the whole process, so the benchmarks share one text.
    // Each calls this before its loop, which keeps the building out of the timing.
    static const std::string text = []
    {
        std::vector<TankRow> rows;
        std::size_t size = 0;
        // Bounded by size, not by a row count: it stops after the row that brings the sum to
        // 1,048,576 bytes or more.
        for (int i = 0; size < (1u << 20); ++i)
        {
            TankRow row;
            row.id = i + 1;
            row.name = "坦克" + std::to_string(i);
            row.name_en = "Tank " + std::to_string(i);
            row.des = "一辆可靠的坦克，装甲厚重。";
            row.des_en = "A dependable tank with heavy armour.";
            for (int lv = 1; lv <= 10; ++lv)
            {
                // For i = 2 and lv = 3 this gives 31.5 + 2 = 33.5.
                row.attack.push_back(10.5f * static_cast<float>(lv) + static_cast<float>(i));
                row.life.push_back(100.0f * static_cast<float>(lv) + 0.25f);
            }
            row.unlocktype = i % 3 == 0 ? UnlockType::Video : UnlockType::Free;
            row.value = i % 7;
            // 2^40 does not fit in 32 bits; the shift has to start from a 64-bit one, as a plain
            // int would overflow.
            row.coin = (std::int64_t{1} << 40) + i;
            row.criticalChance = 0.05f;
            row.fireRate = 0.8f;
            row.attackFar = 12.0f;
            row.bulletRandOffset = 0.1f;
            row.moveSpeed = 5.5f;
            row.defendVal = 3.0f;
            // Measured before the move below empties the row; the extra byte stands for the comma
            // between rows.
            size += engine::ToJson(row).size() + 1;
            rows.push_back(std::move(row));
        }
        return engine::ToJson(rows);
    }();
    return text;
}

void BM_JsonLoadRowsOneMegabyte(benchmark::State& state)
{
    const std::string& text = TableText();
    std::size_t count = 0;
    for (auto _ : state)
    {
        // Declared inside the loop, so each iteration fills an empty vector, and growing and
        // freeing it count in the time.
        std::vector<TankRow> rows;
        std::string error;
        if (!engine::LoadRows(text, "tanks", rows, &error))
            state.SkipWithError(error.c_str());
        count = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(count);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonLoadRowsOneMegabyte)->Unit(benchmark::kMillisecond);

// The parse alone, to see what the mapping adds on top of it.
void BM_JsonParseOnlyOneMegabyte(benchmark::State& state)
{
    const std::string& text = TableText();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::OrderedJson::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseOnlyOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_JsonToJsonOneMegabyte(benchmark::State& state)
{
    std::vector<TankRow> rows;
    // Loaded once ahead of the loop, so only the writing is timed.
    engine::LoadRows(TableText(), "tanks", rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ToJson(rows));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TableText().size()));
}
BENCHMARK(BM_JsonToJsonOneMegabyte)->Unit(benchmark::kMillisecond);
} // namespace
