/*
 * Checks the injectable clock, the seeded random generators, the log capture and the event type.
 * Clock, Random and Debug are driven through static calls, so the cases set the clock, seed or
 * print switch they need, and the clock and debug cases switch back afterwards. The expected
 * values follow from a fixed time, a repeated seed or a known order of handlers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(ClockTest, InjectedClockAndLocalDate)
{
    // Local dates depend on the process time zone, so it is pinned first, and tzset makes the C
    // library read the new value.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    Clock::Set(1700000000); // 2023-11-14 22:13:20 UTC = 2023-11-15 06:13 in UTC+8
    EXPECT_EQ(Clock::NowSeconds(), 1700000000);
    EXPECT_EQ(Clock::TodayText(), "2023-11-15");
    Clock::Advance(3600);
    EXPECT_EQ(Clock::NowSeconds(), 1700003600);
    // One hour after 06:13:20 local time is 07:13:20.
    EXPECT_EQ(Clock::LocalNow().hour, 7);
    // Stamps past 2038 stay exact.
    Clock::Set(int64_t{1} << 32);
    EXPECT_EQ(Clock::NowSeconds(), int64_t{1} << 32);
    Clock::UseReal();
    EXPECT_GT(Clock::NowSeconds(), 1700000000);
    // The environment belongs to the whole process, so the zone must not leak into later tests.
    unsetenv("TZ");
    tzset();
}

TEST(RandomTest, RangesHonourTheirBrackets)
{
    Random::InitState(7);
    std::map<int, int> ints;
    // Start at the opposite ends so that the draws pull them to the smallest and largest value
    // seen.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i)
    {
        ints[Random::Range(0, 3)]++;
        float v = Random::value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(2.0f, 3.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 3.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-4f);
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f + 1e-5f);
    }
    EXPECT_EQ(ints.size(), 3u) << "int Range excludes its upper bound";
    EXPECT_EQ(ints.count(3), 0u);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_EQ(Random::Range(5, 5), 5);

    Random::InitState(42);
    float a = Random::value();
    Random::InitState(42);
    EXPECT_EQ(a, Random::value()) << "seeded runs repeat";
}

TEST(RandomTest, AStreamLeavesTheProcessSequenceAloneAndFollowsTheSeed)
{
    RandomStream stream(0x1234u);
    Random::InitState(3);
    const float first = Random::value(), second = Random::value();

    // Seeding again puts the process sequence back to its start. If the stream drew from it, the
    // next two values would no longer match first and second.
    Random::InitState(3);
    const float a = stream.value();
    const float b = stream.value();
    EXPECT_EQ(Random::value(), first) << "the stream's draws come from a generator of its own";
    EXPECT_EQ(Random::value(), second);
    EXPECT_NE(a, first) << "salted away from the process sequence";

    // Every seeding starts the stream over; between seedings it keeps going.
    Random::InitState(3);
    EXPECT_EQ(stream.value(), a);
    EXPECT_EQ(stream.value(), b);
    Random::InitState(4);
    EXPECT_NE(stream.value(), a);
    const float r = stream.Range(15.0f, 35.0f);
    EXPECT_GE(r, 15.0f);
    EXPECT_LE(r, 35.0f);
}

TEST(DebugTest, CaptureSeesLevelsAndText)
{
    LogCapture log;
    Debug::SetPrintEnabled(false);
    Debug::Log("hello 中文");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::SetPrintEnabled(true);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "中文"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "careful"));
    EXPECT_FALSE(log.Contains(LogLevel::Log, "broken"));
    // The text is counted across all levels: "hello", "careful" and "broken" each contain an e.
    EXPECT_EQ(log.Count("e"), 3);
}

TEST(EventTest, HandlersRemovedByTokenAndSafeDuringInvoke)
{
    Event<int> ev;
    int sum = 0;
    // Declared ahead of the first handler, which captures it by reference and reads the token
    // stored by the second Add.
    Event<int>::Token second = 0;
    auto first = ev.Add([&](int v) {
        sum += v;
        ev.Remove(second); // takes effect for the next call
    });
    second = ev.Add([&](int v) { sum += 10 * v; });
    ev.Invoke(1);
    // The first handler adds 1 and removes the second, which still runs in this call and adds 10.
    // The next call adds just 1, giving 12.
    EXPECT_EQ(sum, 11);
    ev.Invoke(1);
    EXPECT_EQ(sum, 12);
    ev.Remove(first);
    ev.Invoke(1);
    EXPECT_EQ(sum, 12);
    EXPECT_TRUE(ev.Empty());
}
