#pragma once
// TankLevelModel: the level list of the current chapter (table chapter id + "/config", row i is
// level i + 1), the current level number (saved "CurrLv", default 1), and the choice of the layout
// to build for it. Layouts live under the chapter's folder:
//   variant k of level n:   chapter + "/Level" + n + "/" + n + "_" + k   (k from 1 to the row's count)
//   tutorial variant:       chapter + "/Level" + n + "/" + n + "_0"
//   supply-station level:   chapter + "/SupplyLevel"
// The chapter is GameData::CurrMap, taken only when the "map" table has it ("Desert" otherwise),
// so a saved value never builds a path of its own. One process-wide instance, loaded on the first
// GetInstance(); LoadLevelConfig must follow every change of the current chapter.
#include <optional>
#include <string>
#include <vector>

#include "core/data/tables/TableLists.h"

class TankLevelModel
{
public:
    using LevelListVO = TankLevelModelLists::LevelListVO;

    static constexpr const char* kDefaultChapter = "Desert";
    // Chance that a special level turns special on a draw.
    static constexpr float kSpecialLevelChance = 0.1f;

    static TankLevelModel& GetInstance();
    static void ResetInstance();

    std::vector<TankLevelVO> AllLevels;
    int CurrLv_SmallLv = 0;  // variant of the last draw (0: the tutorial variant)
    bool IsNormalLv = true;  // false when the last draw made the level its special kind

    // GameData::CurrMap when the "map" table has it, else "Desert" (logged).
    static std::string CurrentChapterId();

    // Reloads AllLevels from the current chapter's table.
    void LoadLevelConfig();

    // The saved current level; the setter writes and flushes.
    static int CurrLv();
    static void SetCurrLv(int value);

    // Row max(CurrLv - 1, 0) (max(CurrLv - 2, 0)); none, logged, past the end of the list.
    TankLevelVO* GetCurrentLevelVO();
    TankLevelVO* GetPrevLevelVO();
    // The current level is the chapter's last (or beyond it).
    bool IsAllLevelPass() const;

    // The layout to build for the current level: the tutorial variant before the first battle
    // is finished; else none past the end of the list; else a random variant, or the supply
    // level when a supply row turns special. A special row turns special with probability 0.1,
    // only after the merge tutorial and only while its kind was not shown in this run.
    std::optional<std::string> RandomLevelPath();
    // Variant 1 of the current level; none past the end of the list.
    std::optional<std::string> GetFirstLevelPath() const;

private:
    TankLevelModel();
    // CurrLv, read as 1 when it is below 1 (the saved value stays).
    static int LevelNumber();
    static std::string VariantPath(const std::string& chapter, int level, int variant);
    TankLevelVO* RowAt(int index, const char* what);
};
