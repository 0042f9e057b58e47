// The table-loading pattern: defaults for missing columns, the English swap, failures.
#include <gtest/gtest.h>

#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"
#include "tests/core/data/tables/table_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;

namespace
{
// Checks how table text becomes typed rows: each test writes small JSON tables into a temporary
// resource folder, loads them through LoadTable or LoadTableRecord, and compares the rows with
// what the text held or lacked. Faults are observed on two channels, the captured log and the
// optional problems list, which the loader appends to. Text columns depend on the device language
// or on an explicit TableTexts argument, so the language test rebuilds the localisation model
// between loads. The final test leaves the temporary folder out and reads the shipped tables.
class TableLoaderTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so tables written by one test are gone
    // before the next. The folder's destructor also puts back the shipped root and the Chinese
    // device language.
    TableFolder folder_{"tables"};
};

TEST_F(TableLoaderTest, MissingColumnsTakeTheirDefaults)
{
    folder_.Write("map", R"([{"id": "Desert", "prev_id": ""}])");
    folder_.Write("fragment", R"([{"id": 1, "name": "合金钢板"}])");
    folder_.Write("tank", R"([{"id": 1}])");
    folder_.Write("drone", R"([{"id": 1}])");
    folder_.Write("drone_level", R"([{"id": 1, "droneId": 1}])");
    folder_.Write("tank_skill", R"([{"id": 1}])");
    folder_.Write("turntable", R"([{"diamond": 5}])");
    // Chapter tables sit one folder down, so Write has to create "Desert" first.
    // ChapterConfigPath("Desert") must lead to this same resource for the load below to find its
    // single row.
    folder_.Write("Desert/config", R"([{"lv": 1}])");

    auto maps = LoadTable<MapModelLists::MapListVO>(TableTexts::Chinese).maps;
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].totalLevel, 20);
    EXPECT_FALSE(maps[0].locked);
    EXPECT_TRUE(maps[0].map_box.empty());

    auto fragments = LoadTable<FragmentModelLists::FragmentListVO>(TableTexts::Chinese).fragments;
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].level, 1);

    auto tanks = LoadTable<TankModelLists::TankBasicVOList>(TableTexts::Chinese).tanks;
    ASSERT_EQ(tanks.size(), 1u);
    EXPECT_EQ(tanks[0].unlocktype, DroneUnlockType::FREE);
    EXPECT_EQ(tanks[0].value, 0);
    EXPECT_TRUE(tanks[0].attack.empty());

    auto drones = LoadTable<DroneModelLists::DroneBasicVOList>(TableTexts::Chinese).drones;
    ASSERT_EQ(drones.size(), 1u);
    EXPECT_EQ(static_cast<int>(drones[0].unlocktype), 0); // no construction default of its own

    auto levels = LoadTable<DroneModelLists::DroneLevelVOList>(TableTexts::Chinese).levels;
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_FALSE(levels[0].watchad);

    auto skills = LoadTable<SkillModelLists::TaskListVO>(TableTexts::Chinese).skills;
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_FLOAT_EQ(skills[0].cdTime, 10);
    EXPECT_FLOAT_EQ(skills[0].hurtChange, 2);
    EXPECT_EQ(skills[0].level, 1);
    EXPECT_FALSE(skills[0].isDebug);

    auto turns = LoadTable<TurntableModelLists::MyTurntableListVO>(TableTexts::Chinese).turns;
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].type, TurntableType::FREE);

    auto config = LoadTable<TankLevelModelLists::LevelListVO>(ChapterConfigPath("Desert"), TableTexts::Chinese).levels;
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0].type, LevelType::Normal);
    EXPECT_EQ(config[0].count, 0);
}

TEST_F(TableLoaderTest, NonChineseDeviceTakesTheEnglishTwins)
{
    folder_.Write("localization", R"([{"id": "k", "zh": "中", "en": "E"}])");
    // Row 2 has no name_en on purpose: the English load gives it an empty name instead of falling
    // back to the Chinese one, while its des still has a twin to take.
    folder_.Write("tank", R"([{"id": 1, "name": "猎豹", "name_en": "Cheetah", "des": "轻型", "des_en": "Light"},
                             {"id": 2, "name": "犀牛", "des": "重型", "des_en": "Heavy"}])");
    folder_.Write("equip", R"([{"tank_id": 1, "equip_name": "炮弹", "equip_name_en": "Shells"}])");
    folder_.Write("map_box", R"([{"id": 1, "des": "第3关", "des_en": "Stage 3"}])");
    folder_.Write("store_box", R"([{"id": 1, "des": "补给箱", "des_en": "Crate"}])");

    struct
    {
        SystemLanguage language;
        const char* tank1;
        const char* tank2; // no name_en: empty on a non-Chinese device
        const char* mapBox;
    } cases[] = {{SystemLanguage::Chinese, "猎豹", "犀牛", "第3关"}, {SystemLanguage::English, "Cheetah", "", "Stage 3"}};
    for (const auto& c : cases)
    {
        engine::Application::SetSystemLanguage(c.language);
        // The model keeps the language it was created with, so changing the device language is not
        // enough. Without this reset the English pass could still see a model made for Chinese.
        LocalizationModel::ResetInstance();
        auto tanks = LoadTable<TankModelLists::TankBasicVOList>().tanks;
        ASSERT_EQ(tanks.size(), 2u);
        EXPECT_EQ(tanks[0].name, c.tank1);
        EXPECT_EQ(tanks[1].name, c.tank2);
        EXPECT_EQ(tanks[0].name_en, "Cheetah"); // the twin stays
        auto equips = LoadTable<EquipModelLists::EquipList>().equips;
        ASSERT_EQ(equips.size(), 1u);
        EXPECT_EQ(equips[0].equip_name, "炮弹"); // part names are never translated
        EXPECT_EQ(LoadTable<MapModelLists::MapBoxListVO>().boxes.at(0).des, c.mapBox);
        EXPECT_EQ(LoadTable<StoreModelLists::StoreBoxVOList>().values.at(0).des, "补给箱"); // store boxes keep Chinese
    }
    // Explicit choices do not ask the device.
    EXPECT_EQ(LoadTable<TankModelLists::TankBasicVOList>(TableTexts::Chinese).tanks.at(0).name, "猎豹");
    // The device is still English from the loop's last case, so the Chinese request above is the
    // one that proves an explicit argument overrides the device; this one covers the swap of des.
    EXPECT_EQ(LoadTable<TankModelLists::TankBasicVOList>(TableTexts::English).tanks.at(0).des, "Light");
}

TEST_F(TableLoaderTest, TextsHoldingFormatMarksAreLoadedAsData)
{
    // The name mixes printf marks with a {0} placeholder. It must come through character for
    // character, since a loader that passed table text through a formatter would change it or fail
    // on the missing arguments.
    folder_.Write("store", R"([{"id": 5, "name": "%d金币", "name_en": "%d Coins %s %n {0}", "type": 3, "value": [1800]}])");
    auto stores = LoadTable<StoreModelLists::StoreVOList>(TableTexts::English).values;
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].name, "%d Coins %s %n {0}");
    EXPECT_EQ(stores[0].type, StoreType::Coin_Store);
    EXPECT_EQ(stores[0].value, std::vector<int>{1800});
}

TEST_F(TableLoaderTest, BrokenTablesLoadEmptyAndSayWhy)
{
    struct
    {
        const char* name;
        const char* text; // nullptr: no file
        // For the two texts that fail to parse, only the table prefix is expected, which keeps the
        // test independent of the parser's own wording. The other cases pin the full reason.
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "table \"tank\": no such text resource"},
        {"not_json", "[{\"id\": 1,]", "table \"tank\": "},
        {"empty_file", "", "table \"tank\": "},
        {"object_without_key", "{\"rows\": []}", "table \"tank\": no member \"tanks\""},
        {"scalar", "42", "table \"tank\": expected an array of rows, got number"},
    };
    for (const auto& c : cases)
    {
        if (c.text != nullptr)
            folder_.Write("tank", c.text);
        else
            folder_.Remove("tank");
        // A new capture and a new problems list for each case keep an earlier case's message from
        // satisfying this one, as several share the same prefix.
        LogCapture log;
        std::vector<std::string> problems;
        auto tanks = LoadTable<TankModelLists::TankBasicVOList>(TableTexts::Chinese, &problems).tanks;
        EXPECT_TRUE(tanks.empty()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.name;
        // This has to be an ASSERT: problems[0] is read next, and indexing an empty vector is
        // undefined behaviour.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].find(c.logged), std::string::npos) << c.name << ": " << problems[0];
    }
}

TEST_F(TableLoaderTest, WrongKindMembersKeepDefaultsAndWarn)
{
    // Two members have the wrong kind. The string "12" is not converted, so value stays 0, and the
    // "x" inside attack becomes 0 in its own slot, giving {1, 0, 3} instead of a shorter list.
    // That makes two problems, and neither costs the row its other members.
    folder_.Write("tank", R"([{"id": 1, "value": "12", "fireRate": 0.5}, {"id": 2, "attack": [1, "x", 3]}])");
    LogCapture log;
    std::vector<std::string> problems;
    auto tanks = LoadTable<TankModelLists::TankBasicVOList>(TableTexts::Chinese, &problems).tanks;
    ASSERT_EQ(tanks.size(), 2u);
    EXPECT_EQ(tanks[0].value, 0);
    EXPECT_FLOAT_EQ(tanks[0].fireRate, 0.5f);
    EXPECT_EQ(tanks[1].attack, (std::vector<float>{1, 0, 3})); // positions stay aligned
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "table \"tank\": tanks[0].value: expected an integer, got string"));
    EXPECT_EQ(problems.size(), 2u);
}

TEST_F(TableLoaderTest, WrappedTextAndUnknownMembersAreAccepted)
{
    // The rows may come wrapped in an object under the list's member name, here "exps", as well as
    // in a bare array. The extra "comment" member is ignored without failing the row.
    folder_.Write("level", R"({"exps": [{"exp": 0, "level": 1, "comment": "start"}, {"exp": 10, "level": 2}]})");
    auto exps = LoadTable<LevelExpModelLists::LevelExpListVO>().exps;
    ASSERT_EQ(exps.size(), 2u);
    EXPECT_EQ(exps[1].exp, 10);
}

TEST_F(TableLoaderTest, ObjectTableReadsWithoutWrapper)
{
    folder_.Write("daily_reward", R"({"r1": [{"id": 1, "type": 2, "count": 30}], "r3": [{"id": 1, "type": 4, "otherId": 2}]})");
    auto daily = LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource);
    ASSERT_EQ(daily.r1.size(), 1u);
    EXPECT_EQ(daily.r1[0].type, DailyRewardsType::Dimaond);
    EXPECT_TRUE(daily.r2.empty());
    ASSERT_EQ(daily.r3.size(), 1u);
    EXPECT_EQ(daily.r3[0].otherId, 2);

    // An array where the record expects an object is an error, and the result is an empty record,
    // with nothing left from the earlier load.
    folder_.Write("daily_reward", "[1, 2]");
    LogCapture log;
    auto broken = LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource);
    EXPECT_TRUE(broken.r1.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "table \"daily_reward\""));
}

TEST_F(TableLoaderTest, RowsThatWouldPayNegativeAmountsAreMendedOrLeftOut)
{
    // Messages from these amount checks count rows from 1, so the first entry of r1 is reported as
    // "r1 row 1". The wrong-kind messages in the test above count from 0, as in tanks[0].
    folder_.Write("daily_reward", R"({"r1": [{"id": 1, "type": 1, "count": -1000}, {"id": 2, "type": 2, "count": 5}]})");
    // The empty object has no id and is dropped, so the row with id 2 moves up from third place to
    // rewards[1]. The row with count -3 has a usable id and is kept with its count raised to 0.
    folder_.Write("map_reward", R"([{"id": 1, "count": -3, "type": "钻石"}, {}, {"id": 2, "count": 4}])");
    // The floors differ by column: a task's count rises to 1, while diamond and exp rise to 0.
    folder_.Write("task", R"([{"id": 1, "type": 2, "count": 0, "diamond": -9, "exp": -1}])");
    folder_.Write("merge", R"([{"tank_id": 1, "level": 1, "coin": -50, "rate": -2}, {"tank_id": 0, "level": 0}])");
    LogCapture log;
    // One list is shared by the four loads and never cleared, so the final 9 is a running total: 1
    // from daily_reward, 2 from map_reward, 3 from task and 3 from merge, where the left-out row
    // adds a single entry.
    std::vector<std::string> problems;
    auto daily = LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource, TableTexts::Chinese, &problems);
    ASSERT_EQ(daily.r1.size(), 2u);
    EXPECT_EQ(daily.r1[0].count, 0);
    EXPECT_EQ(daily.r1[1].count, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "table \"daily_reward\": r1 row 1: count -1000 is below 0"));

    auto rewards = LoadTable<MapModelLists::MapRewardListVO>(TableTexts::Chinese, &problems).rows();
    ASSERT_EQ(rewards.size(), 2u) << "the empty row is left out";
    EXPECT_EQ(rewards[0].count, 0);
    EXPECT_EQ(rewards[1].id, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "table \"map_reward\": row 2: id must be 1 or more, row left out"));

    auto tasks = LoadTable<TaskModelLists::TaskListVO>(TableTexts::Chinese, &problems).rows();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].count, 1);
    EXPECT_EQ(tasks[0].diamond, 0);
    EXPECT_EQ(tasks[0].exp, 0);

    auto merges = LoadTable<MergeModelLists::MergeVOList>(TableTexts::Chinese, &problems).rows();
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0].coin, 0);
    EXPECT_EQ(merges[0].rate, 0);
    EXPECT_EQ(problems.size(), 9u);
}

// A plain TEST without a TableFolder, so it reads whatever root is current and relies on earlier
// fixtures having restored the shipped one. The reset drops a model built from other tables. The
// expectations are tied to the shipped data: the first tank has id 1, Desert has at least 10
// levels and r1 has exactly 7 rewards, so editing those tables can break this test.
TEST(TableLoaderShipped, ModelsLoadTheShippedTablesThroughTheirListRecords)
{
    LocalizationModel::ResetInstance();
    auto tanks = LoadTable<TankModelLists::TankBasicVOList>().tanks;
    ASSERT_FALSE(tanks.empty());
    EXPECT_EQ(tanks[0].id, 1);
    auto desert = LoadTable<TankLevelModelLists::LevelListVO>(ChapterConfigPath("Desert")).levels;
    EXPECT_GE(desert.size(), 10u);
    EXPECT_EQ(LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource).r1.size(), 7u);
}
} // namespace
