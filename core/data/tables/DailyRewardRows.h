#pragma once
// The table "daily_reward": five week groups "r1" to "r5" of seven login rewards, day ids 1 to 7.
// It is an object, read without a wrapper key.
#include <vector>

enum class DailyRewardsType : int
{
    Coin = 1,
    Dimaond = 2,
    Fragment = 3,
    Tank = 4,
    Drone = 5,
};

struct DailyRewardsVO
{
    int id = 0; // day 1 to 7 within the week
    DailyRewardsType type = static_cast<DailyRewardsType>(0);
    int otherId = 0; // fragment, tank or drone id
    int count = 0;
    bool Received = false; // set by the daily rewards model, never in the table

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("count", count, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("type", type);
        a("otherId", otherId);
        a("count", count);
    }
};

struct DailyRewardsListVO
{
    std::vector<DailyRewardsVO> r1;
    std::vector<DailyRewardsVO> r2;
    std::vector<DailyRewardsVO> r3;
    std::vector<DailyRewardsVO> r4;
    std::vector<DailyRewardsVO> r5;

    template <class R> void LoadRules(R& r)
    {
        r.Rows("r1", r1);
        r.Rows("r2", r2);
        r.Rows("r3", r3);
        r.Rows("r4", r4);
        r.Rows("r5", r5);
    }
    template <class A> void Fields(A& a)
    {
        a("r1", r1);
        a("r2", r2);
        a("r3", r3);
        a("r4", r4);
        a("r5", r5);
    }
};
