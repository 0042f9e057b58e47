#pragma once
// LevelExpModel: the hero's in-battle levels (table "level"): row i is level i + 1 and its exp
// the run experience (GameData::LevelExp) at which that level starts. One process-wide instance,
// loaded on the first GetInstance().
#include <climits>
#include <vector>

#include "core/data/tables/TableLists.h"

class LevelExpModel
{
public:
    using LevelExpListVO = LevelExpModelLists::LevelExpListVO;

    static LevelExpModel& GetInstance();
    static void ResetInstance();

    std::vector<LevelExpVO> AllLevelExps;

    // The threshold of level (from 1; lower levels read as 1); INT_MAX above the top level, so an
    // experience bar at the top stays nearly empty.
    int GetExpByLevel(int level) const;
    // Scanning from the top down, the level of the first row whose exp <= exp; 1 when none.
    int GetLevelByExp(int exp) const;

private:
    LevelExpModel();
};
