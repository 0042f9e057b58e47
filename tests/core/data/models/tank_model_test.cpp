// Tank types: model paths, top-level stats, and the unlocking of video tanks.
#include <gmock/gmock.h>

#include "core/data/GameData.h"
#include "core/services/Messenger.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "tests/core/data/store_file.h"
#include "tests/core/data/models/model_fixture.h"

using engine::host::AnalyticsEvent;
using engine::host::HostActivity;
using ::testing::ElementsAre;

namespace
{
using Showcase = TankModel::ShowcaseRequest;

// A paid video as the rewarded-video path records it: the count, then the unlock check.
void Watched(int count)
{
    // The count goes in first because UpdateTankUnlock takes no argument and works from the stored
    // value. It is a total, not a step: Watched(2) followed by Watched(3) leaves 3.
    GameData::SetWatchAd(count);
    TankModel::GetInstance().UpdateTankUnlock();
}

// Each row covers one case: tank 1 has no unlock type, 2 and 4 share the video count 3, 5 needs
// 10, and 3 has another unlock type and no level lists at all. The level lists differ in length so
// that a top-level lookup cannot rely on a fixed size.
constexpr const char* kTanks = R"([
  {"id": 1, "name": "猎豹", "name_en": "Cheetah", "attack": [10, 20, 30], "life": [100, 200, 300]},
  {"id": 2, "name": "犀牛", "name_en": "Rhino", "attack": [11, 21], "life": [110, 210], "unlocktype": 5, "value": 3},
  {"id": 3, "name": "毒蝎", "unlocktype": 3, "value": 1},
  {"id": 4, "name": "雷霆", "attack": [5], "life": [50], "unlocktype": 5, "value": 3},
  {"id": 5, "name": "猛犸", "unlocktype": 5, "value": 10}
])";

// Writes the tank table during set-up, so it is in place before a test first asks for TankModel.
class TankModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Write("tank", kTanks);
    }
};

// The rows using this sit on both edges of each stage: levels 1 to 4 give stage 1, 5 to 9 stage 2,
// 10 to 14 stage 3, and 15 upwards stage 4.
struct StageCase
{
    int tankId;
    int level;
    const char* path;
    const char* showPath;
};

// Built on the plain parameterised test and not on ModelTest, so the path functions have to work
// without a table or save store being prepared.
class TankPaths : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(TankPaths, StageFollowsTheMergeLevel)
{
    const StageCase& c = GetParam();
    EXPECT_EQ(TankModel::GetTankPrefabPath(c.tankId, c.level), c.path);
    EXPECT_EQ(TankModel::GetTankShowPrefabPath(c.tankId, c.level), c.showPath);
}

// The last row pairs a two-digit tank id with level 20 to show that the stage stays at 4 beyond
// level 15.
INSTANTIATE_TEST_SUITE_P(Levels, TankPaths,
                         ::testing::Values(StageCase{2, 1, "HeroTank/Tank2_1", "HeroTank/Tank2_1_Show"},
                                           StageCase{2, 4, "HeroTank/Tank2_1", "HeroTank/Tank2_1_Show"},
                                           StageCase{2, 5, "HeroTank/Tank2_2", "HeroTank/Tank2_2_Show"},
                                           StageCase{2, 9, "HeroTank/Tank2_2", "HeroTank/Tank2_2_Show"},
                                           StageCase{2, 10, "HeroTank/Tank2_3", "HeroTank/Tank2_3_Show"},
                                           StageCase{2, 14, "HeroTank/Tank2_3", "HeroTank/Tank2_3_Show"},
                                           StageCase{2, 15, "HeroTank/Tank2_4", "HeroTank/Tank2_4_Show"},
                                           StageCase{12, 20, "HeroTank/Tank12_4", "HeroTank/Tank12_4_Show"}));

TEST_F(TankModelTest, LooksRowsUpByIdAndStatsByPosition)
{
    TankModel& model = TankModel::GetInstance();
    ASSERT_EQ(model.AllTanks.size(), 5u);
    ASSERT_NE(model.GetTankBasicVOById(4), nullptr);
    EXPECT_EQ(model.GetTankBasicVOById(4)->name, "雷霆");
    EXPECT_EQ(model.GetTankBasicVOById(9), nullptr);
    // The maximum is the last entry of the row's level list: 30 from [10, 20, 30], and 210 from
    // [110, 210] on the next line.
    EXPECT_FLOAT_EQ(model.GetMaxAttack(1), 30);
    EXPECT_FLOAT_EQ(model.GetMaxLife(2), 210);

    // Opened after the lookups that succeed, so the count below belongs to the three failing ones.
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(model.GetMaxAttack(3), 0); // a row without levels
    EXPECT_FLOAT_EQ(model.GetMaxLife(6), 0);   // past the table
    // Tank 1 sits at position 0, so id 0 would fall one place before the table; it must give 0 as
    // well.
    EXPECT_FLOAT_EQ(model.GetMaxLife(0), 0);
    EXPECT_EQ(log.Count("TankModel:"), 3);
}

TEST_F(TankModelTest, TextsFollowTheDeviceLanguage)
{
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // The language is set before the reset, and both come before the first use of TankModel, so
    // the names are taken in English.
    LocalizationModel::ResetInstance();
    EXPECT_EQ(TankModel::GetInstance().GetTankBasicVOById(1)->name, "Cheetah");
}

TEST_F(TankModelTest, TwoVideoTanksReachedAtOnceEachUnlockWithEventDispatchAndShowcase)
{
    std::vector<int> dispatched;
    Messenger::AddListener<TankBasicVO>("tank_unlocked", [&](TankBasicVO vo) { dispatched.push_back(vo.id); });

    // One short of the count that tanks 2 and 4 need, so nothing may be logged or dispatched yet.
    Watched(2);
    EXPECT_TRUE(HostActivity::loggedEvents().empty());
    EXPECT_TRUE(dispatched.empty());

    // Reaches the shared count of 3, so one check has to unlock two tanks; events, dispatches and
    // showcases are all expected in table order, 2 before 4. Tank 5 still needs 10.
    Watched(3);
    EXPECT_TRUE(GameData::IsTankUnlocked(2));
    EXPECT_TRUE(GameData::IsTankUnlocked(4));
    EXPECT_FALSE(GameData::IsTankUnlocked(5));
    EXPECT_FALSE(GameData::IsTankUnlocked(3)); // diamond tanks are bought, never unlocked here
    EXPECT_THAT(HostActivity::loggedEvents(),
                ElementsAre(AnalyticsEvent{"unlocked_tank_2", std::nullopt}, AnalyticsEvent{"unlocked_tank_4", std::nullopt}));
    EXPECT_THAT(dispatched, ElementsAre(2, 4));
    EXPECT_THAT(TankModel::RecordedShowcases,
                ElementsAre(Showcase{2, false}, Showcase{4, false}));

    // Once unlocked, a tank is not announced again.
    Watched(4);
    EXPECT_EQ(HostActivity::loggedEvents().size(), 2u);
    EXPECT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(TankModel::RecordedShowcases.size(), 2u);
}

TEST_F(TankModelTest, CountAndUnlockAreFlushedBeforeAnyoneHears)
{
    std::string countInFile, unlockInFile;
    // The listener reads the save file while the event is being delivered, so both rows must
    // already be on disk at that moment; reading after Watched returns would not prove the order.
    Messenger::AddListener<TankBasicVO>("tank_unlocked", [&](TankBasicVO vo) {
        countInFile = ReadFileRow("WatchAdsCount")->value;
        unlockInFile = ReadFileRow(std::to_string(vo.id) + "_tank_unlocked")->value;
    });
    // Adds three to the current count, as a running total would grow; starting from 0, the file
    // has to show 3.
    Watched(GameData::WatchAd() + 3);
    EXPECT_EQ(countInFile, "3");
    EXPECT_EQ(unlockInFile, "1");
}

TEST_F(TankModelTest, ShowcaseIsRecordedUntilAHookIsInstalledAndThenOpensThroughIt)
{
    Watched(3);
    EXPECT_THAT(TankModel::RecordedShowcases, ElementsAre(Showcase{2, false}, Showcase{4, false}));

    std::vector<Showcase> opened;
    // From here requests go to the hook instead of the list. A count of 10 newly unlocks just tank
    // 5, so the hook sees one request and the list keeps its two earlier entries.
    TankModel::OpenShowcaseHook = [&](const Showcase& request) { opened.push_back(request); };
    Watched(10);
    EXPECT_THAT(opened, ElementsAre(Showcase{5, false}));
    EXPECT_EQ(TankModel::RecordedShowcases.size(), 2u);
}
} // namespace

#include "core/data/GameData.h"
#include "core/data/models/SavedChoices.h"

namespace
{
// Uses the bare ModelTest fixture because the test writes its own small tables. An unknown tank or
// map falls back to the first row of its table, and an unknown drone to 0.
TEST_F(ModelTest, SavedChoicesThatNameNoRowAreSetBackAndSaved)
{
    Write("tank", R"([{"id": 3, "attack": [1], "life": [1]}, {"id": 5, "attack": [1], "life": [1]}])");
    Write("drone", R"([{"id": 2}])");
    Write("map", R"([{"id": "Snowfield", "prev_id": ""}, {"id": "Jungle", "prev_id": "Snowfield"}])");
    struct Case
    {
        int tank;
        int drone;
        const char* map;
        int tankAfter;
        int droneAfter;
        const char* mapAfter;
        int warnings;
    };
    // Drone 0 is accepted without a row, so the second case gives no warning. Each replaced choice
    // gives one: the third case replaces all three, while the fourth replaces tank 1 and Desert
    // but keeps drone 2, giving 2.
    const Case cases[] = {
        {5, 2, "Jungle", 5, 2, "Jungle", 0},
        {5, 0, "Jungle", 5, 0, "Jungle", 0},
        {99, 7, "../../etc", 3, 0, "Snowfield", 3},
        {1, 2, "Desert", 3, 2, "Snowfield", 2},
    };
    for (const Case& c : cases)
    {
        GameData::SetCurrTank(c.tank);
        GameData::SetCurrDrone(c.drone);
        GameData::SetCurrMap(c.map);
        // A new capture for each case keeps warnings of earlier cases out of the count.
        engine::LogCapture log;
        RepairSavedChoices();
        // Reads the stored values directly to show that the repair was saved. The drone's default
        // is -1, so a missing key cannot pass for a saved 0.
        EXPECT_EQ(engine::Prefs::GetInt("CurrTank", 0), c.tankAfter) << c.tank;
        EXPECT_EQ(engine::Prefs::GetInt("CurrDrone", -1), c.droneAfter) << c.drone;
        EXPECT_EQ(engine::Prefs::GetString("CurrMap", ""), c.mapAfter) << c.map;
        EXPECT_EQ(log.Count("names no row"), c.warnings) << c.tank << " " << c.drone << " " << c.map;
    }
}
} // namespace
