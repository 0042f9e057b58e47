#pragma once
// The list records of the tables: each has one field, named like the table's wrapper key, holding
// the rows, and says where its table lives (resource path, wrapper key, whether its texts follow
// the device language). They are grouped by the model that owns the table; a model takes them in
// as its nested names:
//
//     class TankModel
//     {
//     public:
//         using TankBasicVOList = TankModelLists::TankBasicVOList;
//         ...
//         AllTanks = LoadTable<TankBasicVOList>().tanks;
//
// The chapter level lists have no fixed resource: LoadTable<TankLevelModelLists::LevelListVO>(
// ChapterConfigPath(chapterId)).
#include <string>
#include <vector>

#include "core/data/tables/DailyRewardRows.h"
#include "core/data/tables/LevelRows.h"
#include "core/data/tables/LocalizationRows.h"
#include "core/data/tables/MapRows.h"
#include "core/data/tables/MergeRows.h"
#include "core/data/tables/RankRows.h"
#include "core/data/tables/SkillRows.h"
#include "core/data/tables/TankRows.h"
#include "core/data/tables/TaskRows.h"
#include "core/data/tables/TurntableRows.h"

#define TREADLINE_TABLE_LIST(ListName, RowType, Resource, Key, Translated)                                     \
    struct ListName                                                                                            \
    {                                                                                                          \
        using Row = RowType;                                                                                   \
        static constexpr const char* kResource = Resource;                                                     \
        static constexpr const char* kWrapperKey = #Key;                                                       \
        static constexpr bool kTranslated = Translated;                                                        \
        std::vector<RowType> Key;                                                                              \
        std::vector<RowType>& rows() { return Key; }                                                           \
        const std::vector<RowType>& rows() const { return Key; }                                               \
        template <class A> void Fields(A& a) { a(#Key, Key); }                                                 \
    };

namespace LocalizationModelLists
{
TREADLINE_TABLE_LIST(LocalListVO, LocalizationVO, "localization", values, false)
}
namespace TankModelLists
{
TREADLINE_TABLE_LIST(TankBasicVOList, TankBasicVO, "tank", tanks, true)
}
namespace EquipModelLists
{
TREADLINE_TABLE_LIST(EquipList, EquipVO, "equip", equips, true)
}
namespace DroneModelLists
{
TREADLINE_TABLE_LIST(DroneBasicVOList, DroneBasicVO, "drone", drones, true)
TREADLINE_TABLE_LIST(DroneLevelVOList, DroneLevelVO, "drone_level", levels, true)
}
namespace FragmentModelLists
{
TREADLINE_TABLE_LIST(FragBoxListVO, FragBoxVO, "box", boxes, true)
TREADLINE_TABLE_LIST(FragmentListVO, FragmentVO, "fragment", fragments, true)
}
namespace MergeModelLists
{
TREADLINE_TABLE_LIST(MergeVOList, MergeVO, "merge", merges, true)
}
namespace MapModelLists
{
TREADLINE_TABLE_LIST(MapRewardListVO, MapRewardVO, "map_reward", rewards, false)
TREADLINE_TABLE_LIST(MapBoxListVO, MapBoxVO, "map_box", boxes, true)
TREADLINE_TABLE_LIST(MapListVO, MapVO, "map", maps, true)
TREADLINE_TABLE_LIST(MapIntroListVO, MapIntroVO, "map_intro", intros, true)
}
namespace StoreModelLists
{
TREADLINE_TABLE_LIST(StoreBoxFragmentVOList, MapRewardVO, "store_box_frag", values, false)
// The store boxes keep their Chinese des in every language.
TREADLINE_TABLE_LIST(StoreBoxVOList, MapBoxVO, "store_box", values, false)
TREADLINE_TABLE_LIST(StoreVOList, StoreVO, "store", values, true)
}
namespace PlayerModelLists
{
TREADLINE_TABLE_LIST(MilitaryRewardsVOList, MapRewardVO, "military_rewards", values, false)
TREADLINE_TABLE_LIST(PlayerListVO, PlayerVO, "player", players, true)
}
namespace LevelExpModelLists
{
TREADLINE_TABLE_LIST(LevelExpListVO, LevelExpVO, "level", exps, true)
}
namespace TankLevelModelLists
{
TREADLINE_TABLE_LIST(LevelListVO, TankLevelVO, nullptr, levels, true)
}
namespace SkillModelLists
{
TREADLINE_TABLE_LIST(TaskListVO, SkillBaseVO, "tank_skill", skills, true)
}
namespace TurntableModelLists
{
TREADLINE_TABLE_LIST(MyTurntableListVO, TurntableVO, "turntable", turns, true)
}
namespace TaskModelLists
{
TREADLINE_TABLE_LIST(TaskListVO, TaskVO, "task", tasks, true)
}

#undef TREADLINE_TABLE_LIST

// Resource of the daily rewards table, an object read without wrapper (DailyRewardsListVO).
inline constexpr const char* kDailyRewardResource = "daily_reward";

// Resource of a chapter's level table: the chapter id + "/config".
inline std::string ChapterConfigPath(const std::string& chapterId) { return chapterId + "/config"; }
