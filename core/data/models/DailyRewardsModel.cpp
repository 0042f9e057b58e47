/*
 * Works out which login reward is on offer today and pays it out. GetRewards() reads the saved
 * group, day and last collection date, moves the progress on if that collection was on another
 * date, and returns a row of the loaded table. Collect() pays a row and stores today's date, which
 * the next GetRewards() compares against. Progress lives in Prefs, so it outlasts ResetInstance(),
 * while row pointers do not.
 */
#include "core/data/models/DailyRewardsModel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/data/GameData.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/MyGameTimer.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"

namespace
{
std::unique_ptr<DailyRewardsModel>& Instance()
{
    static std::unique_ptr<DailyRewardsModel> instance;
    return instance;
}

int ClampToInt(int64_t v)
{
    // Clamping in 64 bits before the cast keeps large sums from wrapping: 3,000,000,000 becomes
    // 2,147,483,647.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
} // namespace

DailyRewardsModel& DailyRewardsModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new DailyRewardsModel());
    return *instance;
}

void DailyRewardsModel::ResetInstance()
{
    Instance().reset();
}

DailyRewardsModel::DailyRewardsModel() : _all(LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource)) {}

std::vector<DailyRewardsVO>& DailyRewardsModel::GetRewardGroup(int groupIndex)
{
    switch (groupIndex)
    {
    case 2:
        return _all.r2;
    case 3:
        return _all.r3;
    case 4:
        return _all.r4;
    case 5:
        return _all.r5;
    default:
        return _all.r1;
    }
}

int DailyRewardsModel::RewardGroupIndex() const
{
    return engine::Prefs::GetInt(KEY_R_INDEX, 1);
}

DailyRewardsVO* DailyRewardsModel::GetRewards()
{
    const std::string today = MyGameTimer::GetTodayDateString();
    const std::string last = engine::Prefs::GetString(KEY_DAILRY_TIME, "");
    int group = RewardGroupIndex();
    int day = engine::Prefs::GetInt(KEY_DAILY_DAY, 0);
    // A week has days 0..6; a damaged save is read as the nearest day (and day + 1 cannot wrap).
    if (day < 0 || day > 6)
    {
        engine::Debug::LogWarning("daily_reward: saved day " + std::to_string(day) + " is outside 0..6");
        day = std::clamp(day, 0, 6);
        engine::Prefs::SetInt(KEY_DAILY_DAY, day);
        engine::Prefs::Save();
    }
    // With no collection yet, the day stays put. After a collection on date A, the first call on
    // date B moves the day and stores A as handled; later calls find A there and skip this.
    if (!last.empty() && last != today && engine::Prefs::GetString(KEY_DAILY_ADVANCED, "") != last)
    {
        day += 1;
        if (day > 6)
        {
            day = 0;
            // After day 6 of group 4 comes day 0 of group 2, so group 1 is not repeated.
            group = group >= 4 ? 2 : group + 1;
            engine::Prefs::SetInt(KEY_R_INDEX, group);
        }
        engine::Prefs::SetInt(KEY_DAILY_DAY, day);
        engine::Prefs::SetString(KEY_DAILY_ADVANCED, last);
        engine::Prefs::Save();
    }

    std::vector<DailyRewardsVO>& rows = GetRewardGroup(group);
    if (rows.empty())
    {
        engine::Debug::LogError("daily_reward: week group " + std::to_string(group) +
                                " has no rows; no reward today");
        return nullptr;
    }
    // A group shorter than a week repeats its last row: with 5 rows, day 6 reads index 4. The
    // empty check above must come first, as the upper bound would otherwise be -1.
    DailyRewardsVO& row = rows[static_cast<size_t>(std::clamp(day, 0, static_cast<int>(rows.size()) - 1))];
    row.Received = last == today;
    return &row;
}

int DailyRewardsModel::GetDay()
{
    // Called for its side effect: it may move the saved day that is read next.
    GetRewards();
    return engine::Prefs::GetInt(KEY_DAILY_DAY, 0);
}

void DailyRewardsModel::Collect(const DailyRewardsVO& vo, int bet)
{
    // Widened before multiplying so that bet times count cannot overflow int. Tank and drone
    // rewards ignore the amount.
    const int64_t amount = static_cast<int64_t>(bet) * vo.count;
    switch (vo.type)
    {
    case DailyRewardsType::Coin:
        GameData::AddCoin(amount);
        break;
    case DailyRewardsType::Dimaond:
        GameData::SetDiamond(ClampToInt(GameData::Diamond() + amount));
        break;
    case DailyRewardsType::Fragment:
        GameData::AddFragCount(vo.otherId, amount);
        break;
    case DailyRewardsType::Tank:
        GameData::SaveTankUnlock(vo.otherId);
        break;
    case DailyRewardsType::Drone:
        GameData::SaveDroneUnlock(vo.otherId);
        break;
    default:
        engine::Debug::LogError("daily_reward: reward type " + std::to_string(static_cast<int>(vo.type)) +
                                " pays nothing");
        break;
    }
    engine::Prefs::SetString(KEY_DAILRY_TIME, MyGameTimer::GetTodayDateString());
    engine::Prefs::Save();
}
