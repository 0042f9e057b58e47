// Parts, drones and fragments.
#include <gmock/gmock.h>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "engine/core/Debug.h"
#include "tests/core/data/models/model_fixture.h"

using engine::Prefs;
using ::testing::ElementsAre;

namespace
{
// --- Parts ---

// Tank 3's shells: four rows; the second fragment only on the third row.
constexpr const char* kEquips = R"([
  {"tank_id": 3, "equip_name": "炮弹", "coin": 100, "diamond": 0, "fragment_id": 1, "cost": 2, "attack": 1},
  {"tank_id": 3, "equip_name": "引擎", "coin": 1, "fragment_id": 1, "cost": 1},
  {"tank_id": 3, "equip_name": "炮弹", "coin": 200, "diamond": 5, "fragment_id": 1, "cost": 4, "attack": 2},
  {"tank_id": 3, "equip_name": "炮弹", "coin": 300, "diamond": 5, "fragment_id": 1, "cost": 4, "fragment_id2": 2, "cost2": 3, "attack": 3},
  {"tank_id": 3, "equip_name": "炮弹", "coin": 400, "fragment_id": 1, "cost": 1, "attack": 4}
])";

// The base SetUp has to run before Write: it creates root_, which Write joins its path to, and it
// drops the models of the previous test. The table is in place before a test first calls model(),
// so the model reads these rows.
class EquipModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("equip", kEquips);
    }
    EquipModel& model() { return EquipModel::GetInstance(); }
    // Folds "no row" into the comparison: -1 cannot be mistaken for a fixture shell, whose attacks
    // run from 1 to 4.
    float AttackOf(const EquipVO* row) { return row == nullptr ? -1.0f : row->attack; }
};

// The key is the tank id, "part" and the part name. The engine row sits between the shell rows in
// the table, so this also checks that it is left out of their count: four shells, one engine.
TEST_F(EquipModelTest, RowsAreGroupedByPartKeyInTableOrder)
{
    // Has to be an ASSERT, since at() below throws when the key is missing.
    ASSERT_EQ(model()._tankEquipKV.count("3part炮弹"), 1u);
    EXPECT_EQ(model()._tankEquipKV.at("3part炮弹").size(), 4u);
    EXPECT_EQ(model().GetMaxLv(3, GameConst::EQUIP_SHELL), 4);
    EXPECT_EQ(model().GetMaxLv(3, GameConst::EQUIP_ENGIN), 1);
    // A part without rows reports 1000 as its highest level, whether the tank lacks just that part
    // or has no rows at all. GetMaxEquipVO gives null for the same part, so the two answers must
    // not be combined into a row index.
    EXPECT_EQ(model().GetMaxLv(3, GameConst::EQUIP_ARMOR), 1000);
    EXPECT_EQ(model().GetMaxLv(1, GameConst::EQUIP_SHELL), 1000);
    EXPECT_FLOAT_EQ(AttackOf(model().GetMaxEquipVO(3, GameConst::EQUIP_SHELL)), 4);
    EXPECT_EQ(model().GetMaxEquipVO(3, GameConst::EQUIP_ARMOR), nullptr);
}

// The saved number is a zero-based index into the rows of the part, not a one-based level: with 0
// saved the current row is the first (attack 1) and the next is the second (attack 2).
struct SavedIndexCase
{
    const char* name;
    int saved;      // -100: nothing saved
    float current;  // attack of the row, -1 for none
    float next;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failure would print the raw bytes of the case.
void PrintTo(const SavedIndexCase& c, std::ostream* os) { *os << c.name; }

class SavedIndex : public EquipModelTest, public ::testing::WithParamInterface<SavedIndexCase>
{
};

TEST_P(SavedIndex, CurrentAndNextRows)
{
    const SavedIndexCase& c = GetParam();
    // Skipping the save keeps the key absent, which tests the default separately from a stored -1.
    if (c.saved != -100)
        EquipModel::SaveTankPartLevel(3, GameConst::EQUIP_SHELL, c.saved);
    EXPECT_FLOAT_EQ(AttackOf(model().GetCurrentEquipVO(3, GameConst::EQUIP_SHELL)), c.current);
    EXPECT_FLOAT_EQ(AttackOf(model().GetNextEquipVO(3, GameConst::EQUIP_SHELL)), c.next);
}

// With four rows, index 3 is the last: attack 4 now and nothing next. Index 7 is read as 3, and -5
// as -1, so the next row is then the first one. The lambda turns the names into test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Parts, SavedIndex,
                         ::testing::Values(SavedIndexCase{"nothing_saved", -100, -1, 1},
                                           SavedIndexCase{"minus_one", -1, -1, 1},
                                           SavedIndexCase{"first_upgrade", 0, 1, 2},
                                           SavedIndexCase{"last_row", 3, 4, -1},
                                           SavedIndexCase{"past_the_end_reads_the_last", 7, 4, -1},
                                           SavedIndexCase{"broken_negative_reads_as_none", -5, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The preference key is the same string as the row group key, so changing its format would lose
// sight of the levels already saved.
TEST_F(EquipModelTest, SavedIndexIsFlushedUnderThePartKey)
{
    EXPECT_EQ(EquipModel::GetTankPartLevel(3, GameConst::EQUIP_SHELL), -1);
    EquipModel::SaveTankPartLevel(3, GameConst::EQUIP_SHELL, 2);
    EXPECT_EQ(Prefs::GetInt("3part炮弹"), 2);
    EXPECT_EQ(EquipModel::GetTankPartLevel(3, GameConst::EQUIP_SHELL), 2);
    EXPECT_EQ(model().GetMaxLv(3, "没有"), 1000);
}

// The amounts are what the player owns, not what the row costs; the costs come from kEquips.
struct UpgradeCase
{
    const char* name;
    int row; // of the shells
    int frag1, frag2, diamond;
    int64_t coin;
    bool enabled;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class UpgradeEnable : public EquipModelTest, public ::testing::WithParamInterface<UpgradeCase>
{
};

// Owning exactly the cost is enough: the first row asks for 2 of fragment 1 and 100 coins, and 1
// fragment or 99 coins already fails.
TEST_P(UpgradeEnable, EverythingMustBeCoveredAndTheLastRowNeverIs)
{
    const UpgradeCase& c = GetParam();
    // Owned fragments are stored as "frag" plus the fragment id, here the ids 1 and 2 that the
    // shell rows refer to.
    Prefs::SetInt("frag1", c.frag1);
    Prefs::SetInt("frag2", c.frag2);
    GameData::SetDiamond(c.diamond);
    GameData::SetCoin(c.coin);
    EquipVO* row = &model()._tankEquipKV.at("3part炮弹").at(c.row);
    EXPECT_EQ(model().CheckEquipUpgradeEnable(row), c.enabled);
}

// Row 2 asks for 4 of fragment 1, 3 of fragment 2, 5 diamonds and 300 coins, so 2 of the second
// fragment fail and 3 pass. Row 3 costs just 1 fragment and 400 coins, yet stays disabled with far
// more owned because no row follows it.
INSTANTIATE_TEST_SUITE_P(
    Parts, UpgradeEnable,
    ::testing::Values(UpgradeCase{"exactly_covered", 0, 2, 0, 0, 100, true},
                      UpgradeCase{"one_fragment_short", 0, 1, 0, 0, 100, false},
                      UpgradeCase{"one_coin_short", 0, 2, 0, 0, 99, false},
                      UpgradeCase{"one_diamond_short", 1, 4, 0, 4, 1000, false},
                      UpgradeCase{"second_fragment_short", 2, 4, 2, 5, 1000, false},
                      UpgradeCase{"second_fragment_covered", 2, 4, 3, 5, 300, true},
                      UpgradeCase{"last_row_even_when_paid", 3, 99, 99, 99, 99999, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Null is a normal argument here: GetNextEquipVO returns it once the last row is reached.
TEST_F(EquipModelTest, NoRowIsNoUpgrade) { EXPECT_FALSE(model().CheckEquipUpgradeEnable(nullptr)); }

// --- Drones ---

constexpr const char* kDrones = R"([
  {"id": 1, "name": "蜂鸟", "unlocktype": 1},
  {"id": 3, "name": "秃鹫", "unlocktype": 5, "value": 4},
  {"id": 4, "name": "无行", "unlocktype": 4}
])";
// The rows of the two drones are interleaved, and drone 3 has no level 3, so its row count (3)
// differs from its highest level (4). Row ids are unique across drones, which lets a test name the
// exact row it expects.
constexpr const char* kDroneLevels = R"([
  {"id": 1, "droneId": 1, "level": 1, "attack": 10},
  {"id": 2, "droneId": 3, "level": 1, "attack": 30},
  {"id": 3, "droneId": 1, "level": 2, "attack": 20, "settlementIncrease": 0.1},
  {"id": 4, "droneId": 3, "level": 2, "attack": 31, "addLife": 5, "protectedInterval": 2},
  {"id": 5, "droneId": 3, "level": 4, "attack": 33, "protectedInterval": 2}
])";

class DroneModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("drone", kDrones);
        Write("drone_level", kDroneLevels);
    }
    DroneModel& model() { return DroneModel::GetInstance(); }
    // Returns the id of the row found, or -1 for null, so a missing row fails an expectation
    // instead of crashing the test.
    int RowId(int droneId, int level)
    {
        const DroneLevelVO* row = model().GetDroneLevelVO(droneId, level);
        return row == nullptr ? -1 : row->id;
    }
};

// The level is compared with the number of rows first. Drone 3 has three: 9 exceeds that and gives
// the last row, while 3 does not and is looked up by its level, which finds nothing.
TEST_F(DroneModelTest, LevelRowsByDroneAndLevel)
{
    EXPECT_EQ(RowId(0, 2), 3);  // ids below 2 use drone 1's rows
    EXPECT_EQ(RowId(1, 1), 1);
    EXPECT_EQ(RowId(3, 0), 2);  // level 0: the first row
    EXPECT_EQ(RowId(3, -4), 2);
    EXPECT_EQ(RowId(3, 2), 4);
    EXPECT_EQ(RowId(3, 9), 5);  // beyond the rows: the last one
    EXPECT_EQ(RowId(3, 3), -1); // within the count but no row of that level
    // Comparing the pointers shows that both calls end at the same stored row, not at equal
    // copies.
    EXPECT_EQ(model().GetDroneLevelVO(3, 9), model().GetDroneLevelVO(3, 4));

    engine::LogCapture log;
    EXPECT_EQ(RowId(4, 1), -1); // a drone without rows
    EXPECT_TRUE(log.Contains("DroneModel: drone 4 has no level rows"));
    EXPECT_TRUE(model().GetDroneLevelsById(4).empty());
}

// A drone takes the skill of its first row that has one: drone 3 has none at level 1 and AddLife
// at level 2, so the protection at level 4 does not count.
TEST_F(DroneModelTest, SkillTypeIsTheFirstHelpOfEachRowAndOfEachDrone)
{
    // AllLevels keeps the table order, so the row with id 4 is rows[3].
    const auto& rows = model().AllLevels;
    EXPECT_EQ(rows[0].SkillType, DroneSkillType::None);
    EXPECT_EQ(rows[2].SkillType, DroneSkillType::SettlementIncrease);
    EXPECT_EQ(rows[3].SkillType, DroneSkillType::AddLife); // life wins over protection
    EXPECT_EQ(rows[4].SkillType, DroneSkillType::ProtectedInterval);
    EXPECT_EQ(model().GetSkillTypeByDrone(1), DroneSkillType::SettlementIncrease);
    EXPECT_EQ(model().GetSkillTypeByDrone(3), DroneSkillType::AddLife);
    EXPECT_EQ(model().GetSkillTypeByDrone(4), DroneSkillType::None);
}

// Drones are found by id, not by position: the table holds 1, 3 and 4, so 2 gives null although
// there are three rows.
TEST_F(DroneModelTest, RowsAndPaths)
{
    ASSERT_NE(model().GetDroneBasicVOById(3), nullptr);
    EXPECT_EQ(model().GetDroneBasicVOById(3)->unlocktype, DroneUnlockType::VIDEO);
    EXPECT_EQ(model().GetDroneBasicVOById(2), nullptr);
    EXPECT_EQ(DroneModel::GetDronePrefabPath(3), "Drone/Drone3");
    EXPECT_EQ(DroneModel::GetDroneShowPrefabPath(3), "Drone/Drone3_Show");
}

// --- Fragments ---

constexpr const char* kFragments = R"([
  {"id": 1, "level": 2, "name": "钢板", "name_en": "Plate", "from": "Desert"},
  {"id": 2, "level": 1, "name": "钢板", "name_en": "Plate", "from": "Desert,Snowfield,Desert"},
  {"id": 3, "level": 5, "name": "齿轮", "name_en": "Gear", "from": "desert"},
  {"id": 4, "level": 3, "name": "钢板", "name_en": "Plate", "from": ""}
])";
// Box 1 repeats a fragment, and box 2 names a fragment 9 that the fragment table does not have.
constexpr const char* kBoxes = R"([
  {"id": 1, "fragment_id": [2, 2, 4]},
  {"id": 2, "fragment_id": [3, 9]}
])";

class FragmentModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("fragment", kFragments);
        Write("box", kBoxes);
    }
    FragmentModel& model() { return FragmentModel::GetInstance(); }
    // Keeps order and duplicates so that both can be checked. Entries are dereferenced, so the
    // list must not contain null.
    static std::vector<int> Ids(const std::vector<FragmentVO*>& list)
    {
        std::vector<int> ids;
        for (const FragmentVO* f : list)
            ids.push_back(f->id);
        return ids;
    }
};

// Fragment 2 names Desert twice and is therefore listed twice. Case matters, so "desert" finds
// just fragment 3, and the empty "from" of fragment 4 matches none of these chapters.
TEST_F(FragmentModelTest, ChapterMatchIsExactAndCountsEveryEntry)
{
    EXPECT_THAT(Ids(model().GetFragmnetsByMap("Desert")), ElementsAre(1, 2, 2));
    EXPECT_THAT(Ids(model().GetFragmnetsByMap("Snowfield")), ElementsAre(2));
    EXPECT_THAT(Ids(model().GetFragmnetsByMap("desert")), ElementsAre(3));
    EXPECT_TRUE(model().GetFragmnetsByMap("Jungle").empty());
}

// The table lists the levels as 2, 1, 3, so the lookup cannot rely on table order. The unknown
// name is asked for before the capture exists; the two messages belong to levels 4 and 0.
TEST_F(FragmentModelTest, NamesGroupFragmentsByLevel)
{
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 1)->id, 2);
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 2)->id, 1);
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 3)->id, 4);
    EXPECT_EQ(model().GetFragmentByNameAndLevel("铁块", 1), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 4), nullptr);
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 0), nullptr);
    EXPECT_EQ(log.Count("FragmentModel:"), 2);
}

// Levels count from 1 and the constant lists from 0, so level 5 reads entry 4.
TEST_F(FragmentModelTest, QualityNameAndColourComeFromTheLevel)
{
    const FragmentVO* gear = model().GetFragmentById(3);
    EXPECT_EQ(gear->_level, GameConst::LEVEL_NAME()[4]);
    EXPECT_EQ(gear->_color, GameConst::LEVEL_BG_COLORS()[4]);
    EXPECT_EQ(model().GetFragmentById(2)->_color, GameConst::LEVEL_BG_COLORS()[0]);
}

// The language is switched and the localization model dropped before the first model() call,
// because the grouping name is chosen when the fragments load. The Chinese name then finds
// nothing.
TEST_F(FragmentModelTest, EnglishDeviceGroupsByTheEnglishName)
{
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    LocalizationModel::ResetInstance();
    EXPECT_EQ(model().GetFragmentByNameAndLevel("Plate", 3)->id, 4);
    EXPECT_EQ(model().GetFragmentByNameAndLevel("钢板", 1), nullptr);
}

// Unlike the lookup by name, an unknown id does not give null but the first row, here id 1, so a
// caller can tell the difference just by comparing ids.
TEST_F(FragmentModelTest, MissingFragmentFallsBackToTheFirstRow)
{
    engine::LogCapture log;
    EXPECT_EQ(model().GetFragmentById(4)->id, 4);
    EXPECT_EQ(model().GetFragmentById(42)->id, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "未找到碎片:42"));
}

// The three messages are the absent fragment 9, box 3 past the end and box 0 before the start. A
// bad entry costs only itself: box 2 still returns fragment 3.
TEST_F(FragmentModelTest, BoxesListFragmentsByPositionAndSkipWhatIsNotThere)
{
    EXPECT_THAT(Ids(model().GetFragmentsByBoxId(1)), ElementsAre(2, 2, 4));
    engine::LogCapture log;
    EXPECT_THAT(Ids(model().GetFragmentsByBoxId(2)), ElementsAre(3));
    EXPECT_TRUE(model().GetFragmentsByBoxId(3).empty());
    EXPECT_TRUE(model().GetFragmentsByBoxId(0).empty());
    EXPECT_EQ(log.Count("FragmentModel:"), 3);
}
} // namespace
