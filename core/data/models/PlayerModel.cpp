/*
 * Turns the rank table into running experience totals once at load, then finds ranks by experience
 * or level from them. Rewards and skills of a rank are gathered on first request and cached under
 * the address of the rank row, so callers should pass rows of AllPlayers, and that list must not
 * be resized or reordered after loading.
 */
#include "core/data/models/PlayerModel.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <memory>

#include "core/data/skills/SkillModel.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<PlayerModel>& Instance()
{
    static std::unique_ptr<PlayerModel> instance;
    return instance;
}
} // namespace

PlayerModel& PlayerModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new PlayerModel());
    return *instance;
}

void PlayerModel::ResetInstance() { Instance().reset(); }

PlayerModel::PlayerModel()
{
    _allMilitaryRewards = LoadTable<MilitaryRewardsVOList>().values;
    AllPlayers = LoadTable<PlayerListVO>().players;
    // The first rank is where everyone starts: its own exp does not count.
    for (size_t i = 0; i < AllPlayers.size(); ++i)
    {
        // Saturates: a table whose sum passes the int range makes the later ranks unreachable, not negative.
        int64_t total = i == 0 ? 0 : int64_t{AllPlayers[i].exp} + AllPlayers[i - 1]._totalExp;
        AllPlayers[i]._totalExp = static_cast<int>(std::min<int64_t>(total, INT_MAX));
    }
}

PlayerVO* PlayerModel::GetPlayerByExp(int exp)
{
    if (AllPlayers.empty())
        return nullptr;
    // Going from the top down, ranks that share a total resolve to the highest of them. With
    // totals 0, 100 and 300, an exp of 150 gives the second rank.
    for (size_t i = AllPlayers.size(); i-- > 0;)
        if (AllPlayers[i]._totalExp <= exp)
            return &AllPlayers[i];
    return &AllPlayers.back();
}

PlayerVO* PlayerModel::GetPlayVOByLevel(int lv)
{
    if (AllPlayers.empty())
    {
        engine::Debug::LogError("PlayerModel: no ranks in \"player\"");
        return nullptr;
    }
    if (lv < 1)
    {
        engine::Debug::LogWarning("PlayerModel: rank level " + std::to_string(lv) + " is below 1; taking the first rank");
        return &AllPlayers.front();
    }
    // Goes by position in the table, not by the row's level field: with three ranks, level 1 takes
    // row 0 and level 7 takes row 2. The check above keeps a negative level from becoming a huge
    // size_t.
    size_t row = std::min(static_cast<size_t>(lv), AllPlayers.size()) - 1;
    return &AllPlayers[row];
}

MapRewardVO* PlayerModel::GetMilitaryRewardById(int id)
{
    for (MapRewardVO& reward : _allMilitaryRewards)
        if (reward.id == id)
            return &reward;
    return nullptr;
}

const std::vector<MapRewardVO*>& PlayerModel::RewardFrags(const PlayerVO& rank)
{
    // Once built, the list is not refreshed, so a missing reward is logged on the first request
    // only. The returned reference survives later insertions, as an unordered_map does not move
    // its elements.
    auto it = rewardFrags_.find(&rank);
    if (it != rewardFrags_.end())
        return it->second;
    std::vector<MapRewardVO*>& rewards = rewardFrags_[&rank];
    for (int id : rank.rewards)
    {
        // Ids of 0 or less are skipped without a log and leave no entry, so positions here can
        // differ from those in rank.rewards.
        if (id <= 0)
            continue;
        MapRewardVO* reward = GetMilitaryRewardById(id);
        if (reward == nullptr)
            engine::Debug::LogError("PlayerModel: rank " + std::to_string(rank.level) + " names reward " +
                                    std::to_string(id) + ", which \"military_rewards\" lacks");
        // A missing reward is stored as null, so callers must test each entry.
        rewards.push_back(reward);
    }
    return rewards;
}

const std::vector<SkillBaseVO*>& PlayerModel::Skills(const PlayerVO& rank)
{
    auto it = skills_.find(&rank);
    if (it != skills_.end())
        return it->second;
    std::vector<SkillBaseVO*>& skills = skills_[&rank];
    skills = SkillModel::GetInstance().GetSkillsByLv(rank.level);
    // The stable sort keeps skills of equal level in the order SkillModel gave them.
    std::stable_sort(skills.begin(), skills.end(),
                     [](const SkillBaseVO* a, const SkillBaseVO* b) { return a->level < b->level; });
    return skills;
}
