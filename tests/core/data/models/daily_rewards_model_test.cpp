// DailyRewardsModel: today's row across collections and later days, the week groups, pay-outs.
#include <gtest/gtest.h>

#include <string>

#include "core/data/GameData.h"
#include "core/data/models/DailyRewardsModel.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/shipped_models_fixture.h"

using engine::Prefs;

namespace
{
// Group g, day d (0-6) pays 100 g + d coins, so a row tells where it stands.
nlohmann::json Week()
{
    nlohmann::json all = nlohmann::json::object();
    for (int g = 1; g <= 5; ++g)
    {
        nlohmann::json rows = nlohmann::json::array();
        for (int d = 0; d < 7; ++d)
            rows.push_back({{"id", d + 1}, {"type", 1}, {"count", 100 * g + d}});
        // Keys run from "r1" to "r5". Ids count from 1 while the day index counts from 0, so group
        // 3, day 4 is the row with id 5 and count 304.
        all["r" + std::to_string(g)] = rows;
    }
    return all;
}

class DailyRewardsModelTest : public ModelsTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, and the table is written before a test body first calls M(),
        // so the model finds these rows when it loads.
        ModelsTest::SetUp();
        folder_.Write("daily_reward", Week().dump());
    }
    static DailyRewardsModel& M() { return DailyRewardsModel::GetInstance(); }
    // Consults and collects today's reward once.
    static int CollectToday()
    {
        DailyRewardsVO* vo = M().GetRewards();
        EXPECT_NE(vo, nullptr);
        // EXPECT_NE does not end the test, so a null row has to leave here before it is
        // dereferenced.
        if (vo == nullptr)
            return -1;
        M().Collect(*vo, 1);
        return vo->count;
    }
};

TEST_F(DailyRewardsModelTest, FirstUseOffersDayOneOfGroupOne)
{
    DailyRewardsVO* vo = M().GetRewards();
    ASSERT_NE(vo, nullptr);
    EXPECT_EQ(vo->count, 100);
    EXPECT_FALSE(vo->Received);
    EXPECT_EQ(M().RewardGroupIndex(), 1);
    EXPECT_EQ(M().GetDay(), 0);
    EXPECT_EQ(M().GetWeekRewards().size(), 7u);
    EXPECT_FALSE(Prefs::HasKey("key_daily_day")) << "nothing moves before a first collection";
}

// Collect stores today's date text, and GetRewards on that same date reports the row as Received.
// The second pass of the loop shows that consulting does not move the day on.
TEST_F(DailyRewardsModelTest, CollectedRowStaysReceivedForTheRestOfTheDay)
{
    EXPECT_EQ(CollectToday(), 100);
    EXPECT_EQ(Prefs::GetString("Key_daily_time"), engine::Clock::TodayText());
    for (int i = 0; i < 2; ++i)
    {
        DailyRewardsVO* vo = M().GetRewards();
        EXPECT_EQ(vo->count, 100);
        EXPECT_TRUE(vo->Received);
    }
}

// GetRewards itself takes the step to the next day index, on the first consultation after the
// collected date. The second call has to see that the step was taken, or it would offer 102.
TEST_F(DailyRewardsModelTest, NextDayConsultedTwiceOffersTheSameRow)
{
    CollectToday();
    GoToDay(1);
    DailyRewardsVO* first = M().GetRewards();
    DailyRewardsVO* second = M().GetRewards();
    EXPECT_EQ(first->count, 101);
    EXPECT_EQ(second->count, 101);
    EXPECT_FALSE(second->Received);
    EXPECT_EQ(M().GetDay(), 1);

    // Also across a restart of the model (the advance is remembered in the store).
    DailyRewardsModel::ResetInstance();
    EXPECT_EQ(M().GetRewards()->count, 101);
}

// The index moves by one for each collected row, not by the dates gone by: day 3 gives 101, where
// a calendar count would give 103. Collecting on day 3 then lets day 4 move on to 102.
TEST_F(DailyRewardsModelTest, DaysNeedNotBeConsecutive)
{
    CollectToday();
    GoToDay(3);
    DailyRewardsVO* vo = M().GetRewards();
    EXPECT_EQ(vo->count, 101) << "the next day index, however many days later";
    EXPECT_FALSE(vo->Received);
    M().Collect(*vo, 1);
    GoToDay(4);
    EXPECT_EQ(M().GetRewards()->count, 102);
}

// Index 6 is the last day of a group, so the step after it returns to index 0 and changes the
// group. Groups 4, 5 and the out-of-range 7 all lead to 2.
TEST_F(DailyRewardsModelTest, WeekGroupsRunOneToFourThenFromTwo)
{
    struct Case
    {
        int group;
        int nextGroup;
    } cases[] = {{1, 2}, {3, 4}, {4, 2}, {5, 2}, {7, 2}};
    int day = 0;
    for (const Case& c : cases)
    {
        Prefs::SetInt("key_r_index", c.group);
        Prefs::SetInt("key_daily_day", 6);
        // Each case uses two dates, one to collect and one to step. The row offered on the second
        // date is left uncollected, so the next case's day 6 stands until its own Collect; an
        // earlier step would leave index 1 instead of 0.
        GoToDay(day);
        DailyRewardsVO* last = M().GetRewards();
        M().Collect(*last, 1);
        GoToDay(++day);
        DailyRewardsVO* vo = M().GetRewards();
        EXPECT_EQ(M().RewardGroupIndex(), c.nextGroup) << c.group;
        EXPECT_EQ(Prefs::GetInt("key_daily_day", -1), 0) << c.group;
        EXPECT_EQ(vo->count, 100 * c.nextGroup) << c.group;
        ++day;
    }
}

TEST_F(DailyRewardsModelTest, GroupsOutsideOneToFiveReadAsGroupOne)
{
    for (int g : {0, 6, 7, -1})
    {
        EXPECT_EQ(M().GetRewardGroup(g)[0].count, 100) << g;
        // The stored index is read without a collection, so the day stays 0 and just the group
        // fallback decides the count.
        Prefs::SetInt("key_r_index", g);
        EXPECT_EQ(M().GetRewards()->count, 100) << g;
    }
    EXPECT_EQ(M().GetRewardGroup(5)[0].count, 500);
}

// Collect works on the row it is handed, not on today's row. Coins give 500 * 2 = 1000 and
// fragments 1 + 5 * 2 = 11, while a tank or drone is unlocked by otherId even with count 0.
TEST_F(DailyRewardsModelTest, PayOutTimesBet)
{
    struct Case
    {
        DailyRewardsType type;
        int otherId;
        int count;
        int bet;
    } cases[] = {
        {DailyRewardsType::Coin, 0, 500, 2},   {DailyRewardsType::Dimaond, 0, 20, 1},
        {DailyRewardsType::Fragment, 3, 5, 2}, {DailyRewardsType::Tank, 4, 0, 1},
        {DailyRewardsType::Drone, 2, 0, 2},
    };
    for (const Case& c : cases)
    {
        const int64_t coins = GameData::Coin();
        const int diamonds = GameData::Diamond();
        // Set again for each case, so the fragments paid by one case do not leak into the next.
        Prefs::SetInt("frag3", 1);
        DailyRewardsVO vo;
        vo.type = c.type;
        vo.otherId = c.otherId;
        vo.count = c.count;
        M().Collect(vo, c.bet);
        const int kind = static_cast<int>(c.type);
        EXPECT_EQ(GameData::Coin() - coins, c.type == DailyRewardsType::Coin ? 1000 : 0) << kind;
        EXPECT_EQ(GameData::Diamond() - diamonds, c.type == DailyRewardsType::Dimaond ? 20 : 0) << kind;
        EXPECT_EQ(Prefs::GetInt("frag3"), c.type == DailyRewardsType::Fragment ? 11 : 1) << kind;
        EXPECT_EQ(Prefs::GetString("Key_daily_time"), engine::Clock::TodayText());
    }
    EXPECT_TRUE(GameData::IsTankUnlocked(4));
    EXPECT_TRUE(GameData::IsDroneUnlocked(2));
}

TEST_F(DailyRewardsModelTest, EmptyGroupIsNoRewardToday)
{
    folder_.Write("daily_reward", R"({"r1": [], "r2": [{"id": 1, "type": 2, "count": 9}]})");
    DailyRewardsModel::ResetInstance();
    engine::LogCapture log;
    EXPECT_EQ(M().GetRewards(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "week group 1 has no rows"));
    EXPECT_EQ(M().GetDay(), 0);
    // A group shorter than seven days offers its last row.
    Prefs::SetInt("key_r_index", 2);
    // Index 5 is past the end of the one-row group "r2", so its row 0 is offered.
    Prefs::SetInt("key_daily_day", 5);
    EXPECT_EQ(M().GetRewards()->count, 9);
}
} // namespace
