/*
 * Runs MyGameTimer against a clock that the tests set by hand, so long countdowns finish without
 * waiting. The timer does not move by itself: a test moves engine::Clock, then calls Update, which
 * takes the elapsed seconds off Duration and runs the callback when nothing is left. The clock is
 * set through static calls and would outlive a test, so the fixture sets it before each one and
 * restores the real clock afterwards. The last tests cover the static helpers for formatting,
 * stamps and the local date.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/services/MyGameTimer.h"
#include "engine/core/Time.h"

namespace
{
// TodayIsTheLocalDate depends on this value: it must lie late enough in the UTC day that eight
// more hours reach the next date.
constexpr int64_t kStart = 1700000000;

class MyGameTimerTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::Clock::Set(kStart); }
    void TearDown() override { engine::Clock::UseReal(); }
};

TEST_F(MyGameTimerTest, CompletesOnTheStepThatSeesTheLastSecondAndCallsBackOnce)
{
    int calls = 0;
    MyGameTimer timer(5, [&] { ++calls; });
    // Three frames a second; the wall clock reads whole seconds.
    int completedAtFrame = -1;
    for (int frame = 1; frame <= 30; ++frame)
    {
        // Integer division holds each reading for three frames: frames 3 to 5 read one second, and
        // frame 15 is the first to read five. The frames after 15 would expose a second callback.
        engine::Clock::Set(kStart + frame / 3);
        timer.Update();
        if (timer.IsCompleted() && completedAtFrame < 0)
            completedAtFrame = frame;
    }
    EXPECT_EQ(completedAtFrame, 15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer.Duration(), 0);
}

TEST_F(MyGameTimerTest, SuspendedTimeCountsAtTheNextStep)
{
    int calls = 0;
    MyGameTimer timer(300, [&] { ++calls; });
    timer.Update();
    EXPECT_EQ(timer.Duration(), 300);
    engine::Clock::Advance(100);
    timer.Update();
    EXPECT_EQ(timer.Duration(), 200);
    EXPECT_EQ(timer.GetTimeString(), "00 : 03 : 20");
    EXPECT_EQ(timer.GetTimeString2(), "03 : 20");
    // Away far longer than the rest: it ends at zero, not below.
    engine::Clock::Advance(100000);
    timer.Update();
    EXPECT_EQ(timer.Duration(), 0);
    EXPECT_TRUE(timer.IsCompleted());
    EXPECT_EQ(calls, 1);
}

TEST_F(MyGameTimerTest, ZeroOrNegativeLengthEndsAtTheFirstStep)
{
    for (int during : {0, -5})
    {
        int calls = 0;
        MyGameTimer timer(during, [&] { ++calls; });
        // A negative length is held at zero from the start, but completion still waits for Update,
        // so the callback never runs inside the constructor.
        EXPECT_EQ(timer.Duration(), 0);
        EXPECT_FALSE(timer.IsCompleted());
        timer.Update();
        EXPECT_TRUE(timer.IsCompleted());
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MyGameTimerTest, ResetRestartsWithTheSameCallback)
{
    int calls = 0;
    MyGameTimer timer(2, [&] { ++calls; });
    engine::Clock::Advance(2);
    timer.Update();
    ASSERT_EQ(calls, 1);
    // The clock moved on while the timer sat completed: none of that counts after the reset.
    engine::Clock::Advance(50);
    timer.Reset(10);
    EXPECT_FALSE(timer.IsCompleted());
    EXPECT_EQ(timer.Duration(), 10);
    engine::Clock::Advance(9);
    timer.Update();
    EXPECT_EQ(timer.Duration(), 1);
    engine::Clock::Advance(1);
    timer.Update();
    EXPECT_EQ(calls, 2);
}

TEST_F(MyGameTimerTest, OverCompletesWithoutTouchingTheRest)
{
    int calls = 0;
    MyGameTimer timer(60, [&] { ++calls; });
    timer.Over();
    EXPECT_TRUE(timer.IsCompleted());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer.Duration(), 60);
    engine::Clock::Advance(100);
    timer.Update();
    EXPECT_EQ(calls, 1);
}

TEST_F(MyGameTimerTest, CallbackMayDropItsOwnTimer)
{
    // Owners start the next countdown from the completion handler, replacing the old timer.
    std::unique_ptr<MyGameTimer> timer;
    int calls = 0;
    // The assignment destroys the timer whose Update is still running, and with it the callback it
    // stored. Update must therefore not touch its own members once the callback has been called.
    timer = std::make_unique<MyGameTimer>(1, [&] {
        ++calls;
        timer = std::make_unique<MyGameTimer>(600, nullptr);
    });
    engine::Clock::Advance(1);
    timer->Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer->Duration(), 600);
    EXPECT_FALSE(timer->IsCompleted());
}

TEST(MyGameTimerFormatTest, FormatsWholeSeconds)
{
    struct Case
    {
        int dur;
        const char* hms;
        const char* ms;
    };
    // FormatTime2 drops the hours instead of folding them into minutes, so 7199 gives 59 : 59.
    // INT_MAX is 596523 hours plus 847 seconds, which is 14 minutes and 7 seconds.
    const Case cases[] = {
        {3661, "01 : 01 : 01", "01 : 01"},
        {360000, "100 : 00 : 00", "00 : 00"},
        {0, "00 : 00 : 00", "00 : 00"},
        {-1, "00 : 00 : 00", "00 : 00"},
        {59, "00 : 00 : 59", "00 : 59"},
        {7199, "01 : 59 : 59", "59 : 59"},
        {INT_MAX, "596523 : 14 : 07", "14 : 07"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MyGameTimer::FormatTime(c.dur), c.hms) << c.dur;
        EXPECT_EQ(MyGameTimer::FormatTime2(c.dur), c.ms) << c.dur;
    }
}

TEST_F(MyGameTimerTest, StampIsThirtyTwoBitUtcSeconds)
{
    EXPECT_EQ(MyGameTimer::From1970Timestamp(), kStart);
    // Past 2038 the saved format cannot follow; the stamp stops at its largest value, while the
    // 64-bit reading goes on.
    engine::Clock::Set(int64_t{INT_MAX} + 100);
    EXPECT_EQ(MyGameTimer::From1970Timestamp(), INT_MAX);
    EXPECT_EQ(MyGameTimer::NowSeconds(), int64_t{INT_MAX} + 100);
}

TEST_F(MyGameTimerTest, TodayIsTheLocalDate)
{
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // 2023-11-14 22:13:20 UTC is already the 15th eight hours east.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(MyGameTimer::GetTodayDateString(), "2023-11-14");
    // POSIX counts the offset westwards, so -8 means eight hours ahead of UTC: 22:13 becomes 06:13
    // on the next day.
    setenv("TZ", "CST-8", 1);
    tzset();
    EXPECT_EQ(MyGameTimer::GetTodayDateString(), "2023-11-15");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
} // namespace
