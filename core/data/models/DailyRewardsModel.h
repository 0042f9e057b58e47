#pragma once
// DailyRewardsModel: the week of login rewards. "daily_reward" holds five week groups "r1" to "r5"
// of seven days; the saved progress keeps the group ("key_r_index", 1-5, default 1), the day index
// within it ("key_daily_day", 0-6) and the date of the last collection ("Key_daily_time"). Days
// need not be consecutive: the next reward is offered on the first day after the last collection.
// Groups run 1, 2, 3, 4, then 2, 3, 4 again.
//
// The day index moves on once per collection: "key_daily_advanced" holds the collection date for
// which it was moved, so consulting twice on a later day offers the same row.
//
// Created on the first GetInstance(), which loads the table.
#include <memory>
#include <vector>

#include "core/data/tables/TableLists.h"

class DailyRewardsModel
{
public:
    static constexpr const char* KEY_R_INDEX = "key_r_index";
    static constexpr const char* KEY_DAILY_DAY = "key_daily_day";
    static constexpr const char* KEY_DAILRY_TIME = "Key_daily_time";
    // Text: the collection date for which the day index was already moved on (once per collection).
    static constexpr const char* KEY_DAILY_ADVANCED = "key_daily_advanced";
    static constexpr int TOTAL_GROUP = 5;

    static DailyRewardsModel& GetInstance();
    // Forgets the instance; the next GetInstance() loads the table again (tests).
    static void ResetInstance();

    // 1 -> r1 ... 5 -> r5; any other value -> r1.
    std::vector<DailyRewardsVO>& GetRewardGroup(int groupIndex);
    int RewardGroupIndex() const;
    // The seven rows of the current group (what the popup shows).
    std::vector<DailyRewardsVO>& GetWeekRewards() { return GetRewardGroup(RewardGroupIndex()); }
    // Today's row with Received set (collected today), after moving on to the next day when the
    // last collection was on an earlier date. None (logged) when the group has no rows: no reward.
    DailyRewardsVO* GetRewards();
    // GetRewards(), then the saved day index.
    int GetDay();
    // Pays vo out bet times and records today as the collection date. Does not test whether
    // today's reward was already collected: the popup offers the button once a day.
    void Collect(const DailyRewardsVO& vo, int bet);

    DailyRewardsModel(const DailyRewardsModel&) = delete;
    DailyRewardsModel& operator=(const DailyRewardsModel&) = delete;

private:
    DailyRewardsModel();

    DailyRewardsListVO _all;
};
