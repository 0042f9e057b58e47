#pragma once
// PlayerModel: the military ranks (table "player", in rank order) and their rewards (table
// "military_rewards"). The rank experience is GameData::PlayerExp; each rank starts at its
// _totalExp, the sum of the exp of the ranks after the first up to it. One process-wide instance,
// loaded on the first GetInstance().
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class PlayerModel
{
public:
    using MilitaryRewardsVOList = PlayerModelLists::MilitaryRewardsVOList;
    using PlayerListVO = PlayerModelLists::PlayerListVO;

    static PlayerModel& GetInstance();
    static void ResetInstance();

    std::vector<PlayerVO> AllPlayers; // rank order
    std::vector<MapRewardVO> _allMilitaryRewards;

    // The rank reached with exp: scanning from the top rank down, the first whose _totalExp <= exp;
    // the top rank when none qualifies. None when there are no ranks.
    PlayerVO* GetPlayerByExp(int exp);
    // The rank of level lv (from 1), clamped to the ranks; none when there are no ranks.
    PlayerVO* GetPlayVOByLevel(int lv);
    MapRewardVO* GetMilitaryRewardById(int id);
    // The rank's rewards, one per id above 0 of its rewards (none entries for ids the table
    // lacks); empty when it lists none.
    const std::vector<MapRewardVO*>& RewardFrags(const PlayerVO& rank);
    // The battle skills first offered at the rank's level (SkillModel), by quality ascending.
    const std::vector<SkillBaseVO*>& Skills(const PlayerVO& rank);

private:
    PlayerModel();

    std::unordered_map<const PlayerVO*, std::vector<MapRewardVO*>> rewardFrags_;
    std::unordered_map<const PlayerVO*, std::vector<SkillBaseVO*>> skills_;
};
