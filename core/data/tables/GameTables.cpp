/*
 * Fills one GameTables value table by table, handing the same texts choice and problems list to
 * each load, so the caller gets the findings of the whole run in one list. A null problems pointer
 * is passed on as it is. The order matters in one place: the chapter rows must be in before the
 * level tables, whose resource paths are built from the chapter ids.
 */
#include "core/data/tables/GameTables.h"

#include "engine/assets/Resources.h"

GameTables LoadGameTables(TableTexts texts, std::vector<std::string>* problems)
{
    GameTables t;
    t.localization = LoadTable<LocalizationModelLists::LocalListVO>(texts, problems).values;
    t.tanks = LoadTable<TankModelLists::TankBasicVOList>(texts, problems).tanks;
    t.equips = LoadTable<EquipModelLists::EquipList>(texts, problems).equips;
    t.drones = LoadTable<DroneModelLists::DroneBasicVOList>(texts, problems).drones;
    t.droneLevels = LoadTable<DroneModelLists::DroneLevelVOList>(texts, problems).levels;
    t.fragBoxes = LoadTable<FragmentModelLists::FragBoxListVO>(texts, problems).boxes;
    t.fragments = LoadTable<FragmentModelLists::FragmentListVO>(texts, problems).fragments;
    t.merges = LoadTable<MergeModelLists::MergeVOList>(texts, problems).merges;
    t.mapRewards = LoadTable<MapModelLists::MapRewardListVO>(texts, problems).rewards;
    t.mapBoxes = LoadTable<MapModelLists::MapBoxListVO>(texts, problems).boxes;
    t.maps = LoadTable<MapModelLists::MapListVO>(texts, problems).maps;
    t.mapIntros = LoadTable<MapModelLists::MapIntroListVO>(texts, problems).intros;
    for (const MapVO& map : t.maps)
    {
        // The entry is added even when the path is not valid, so chapterLevels keeps the order and
        // length of maps: with three chapters and a bad second id, entry 1 has its chapterId and
        // no levels.
        ChapterLevels chapter{map.id, {}};
        // A chapter id that is no resource path is the content check's to report.
        if (engine::Resources::IsValidPath(ChapterConfigPath(map.id)))
            chapter.levels = LoadTable<TankLevelModelLists::LevelListVO>(ChapterConfigPath(map.id), texts, problems).levels;
        t.chapterLevels.push_back(std::move(chapter));
    }
    // The list type selects the table, not the row type: these rows are MapRewardVO, as in
    // mapRewards and militaryRewards.
    t.storeBoxFrags = LoadTable<StoreModelLists::StoreBoxFragmentVOList>(texts, problems).values;
    t.storeBoxes = LoadTable<StoreModelLists::StoreBoxVOList>(texts, problems).values;
    t.stores = LoadTable<StoreModelLists::StoreVOList>(texts, problems).values;
    t.militaryRewards = LoadTable<PlayerModelLists::MilitaryRewardsVOList>(texts, problems).values;
    t.players = LoadTable<PlayerModelLists::PlayerListVO>(texts, problems).players;
    t.levelExps = LoadTable<LevelExpModelLists::LevelExpListVO>(texts, problems).exps;
    t.skills = LoadTable<SkillModelLists::TaskListVO>(texts, problems).skills;
    t.turns = LoadTable<TurntableModelLists::MyTurntableListVO>(texts, problems).turns;
    // Kept as a whole record, since its rows stay split into the week groups r1 to r5.
    t.dailyRewards = LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource, texts, problems);
    t.tasks = LoadTable<TaskModelLists::TaskListVO>(texts, problems).tasks;
    return t;
}
