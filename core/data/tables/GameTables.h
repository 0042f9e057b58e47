#pragma once
// Every configuration table of the game at once, each loaded by the one table-loading pattern:
// for the content check, tools and the start-up benchmark. The game itself loads its tables through
// the table models, one model at a time.
#include <string>
#include <vector>

#include "core/data/tables/TableLoader.h"

struct ChapterLevels
{
    std::string chapterId;
    std::vector<TankLevelVO> levels;
};

struct GameTables
{
    std::vector<LocalizationVO> localization;
    std::vector<TankBasicVO> tanks;
    std::vector<EquipVO> equips;
    std::vector<DroneBasicVO> drones;
    std::vector<DroneLevelVO> droneLevels;
    std::vector<FragBoxVO> fragBoxes;
    std::vector<FragmentVO> fragments;
    std::vector<MergeVO> merges;
    std::vector<MapRewardVO> mapRewards;
    std::vector<MapBoxVO> mapBoxes;
    std::vector<MapVO> maps;
    std::vector<MapIntroVO> mapIntros;
    std::vector<ChapterLevels> chapterLevels; // one per chapter of maps, in chapter order
    std::vector<MapRewardVO> storeBoxFrags;
    std::vector<MapBoxVO> storeBoxes;
    std::vector<StoreVO> stores;
    std::vector<MapRewardVO> militaryRewards;
    std::vector<PlayerVO> players;
    std::vector<LevelExpVO> levelExps;
    std::vector<SkillBaseVO> skills;
    std::vector<TurntableVO> turns;
    DailyRewardsListVO dailyRewards;
    std::vector<TaskVO> tasks;
};

// Loads all 23 tables, the level table of every chapter named in "map" included. texts = Chinese
// keeps both languages side by side (what the content check wants). Load problems (missing or
// malformed tables, members of the wrong kind) are appended to problems when given.
GameTables LoadGameTables(TableTexts texts = TableTexts::Chinese, std::vector<std::string>* problems = nullptr);
