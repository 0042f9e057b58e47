/*
 * Checks the player's saved state as GameData keeps it in the Prefs store: defaults, key names and
 * types, limits, repairs and the paying out of rewards. The fixture opens a store in a temporary
 * directory and stops the clock at a fixed time, so tests do not depend on each other or on the
 * real date. Values are then written through GameData, or straight through Prefs when a bad value
 * is needed. GameData and Prefs show the current state, while ReadFileRow shows what has reached
 * the file, so comparing them tells a flushed write from a pending one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/store_file.h"
#include "tests/support/support.h"

using engine::Prefs;

namespace
{
// The value also fits a signed 32-bit int, which matters because the early unlock stamp is saved
// as one.
constexpr int64_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC

class GameDataTest : public ::testing::Test
{
protected:
    // Tag is virtual and is called here rather than in a constructor, where a derived class's
    // override would not be used yet.
    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir(Tag()));
        engine::Clock::Set(kNow);
    }
    void TearDown() override
    {
        // The clock and the open store are global to the process, so both are released here for
        // whatever test runs next.
        engine::Clock::UseReal();
        Prefs::Close();
    }
    // Names the temporary directory; a derived fixture overrides it to keep its store apart.
    virtual std::string Tag() const { return "gamedata"; }
};

TEST_F(GameDataTest, FreshInstallReadsEveryDefaultAndWritesNothing)
{
    EXPECT_EQ(GameData::Coin(), 20);
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(GameData::Energy(), 20);
    EXPECT_EQ(GameData::PlayerExp(), 0);
    EXPECT_EQ(GameData::WatchAd(), 0);
    EXPECT_EQ(GameData::PlayDays(), 0);
    EXPECT_EQ(GameData::CurrMap(), "Desert");
    // Tank 1 is the current tank on a fresh install although its unlock flag, checked below, reads
    // false: the two are saved separately.
    EXPECT_EQ(GameData::CurrTank(), 1);
    EXPECT_EQ(GameData::CurrDrone(), 0);
    // No new chapter is reported as nullopt rather than as an empty name, so callers can tell the
    // two apart.
    EXPECT_EQ(GameData::HasNewChapterUnlocked(), std::nullopt);
    for (int id : {1, 2, 9})
    {
        // The used level starts at 1 even for tanks and drones that are not unlocked.
        EXPECT_EQ(GameData::GetTankUsedLevel(id), 1) << id;
        EXPECT_EQ(GameData::GetDroneUsedLevel(id), 1) << id;
        EXPECT_FALSE(GameData::IsTankUnlocked(id)) << id;
        EXPECT_FALSE(GameData::IsDroneUnlocked(id)) << id;
    }
    EXPECT_EQ(GameData::GetMapMaxLevel("Desert"), 0);
    EXPECT_FALSE(GameData::IsMapPassed("Desert"));
    EXPECT_FALSE(GameData::IsMapEarlyUnlocked("Desert"));
    EXPECT_TRUE(GameData::GetFallBoxes("Desert").empty());
    EXPECT_FALSE(GameData::IsReceiveMapBox(1));
    EXPECT_EQ(GameData::LifeValue(), 0.0f);
    EXPECT_EQ(GameData::LevelExp(), 0);
    EXPECT_EQ(GameData::LevelDimaond(), 0);
    EXPECT_EQ(GameData::LevelCoin(), 0);
    EXPECT_EQ(GameData::LevelTime(), 0);
    EXPECT_EQ(GameData::LevelDeadCount(), 0);
    EXPECT_EQ(GameData::LevelSkillGetAllCount(), 0);
    EXPECT_FALSE(GameData::HaveFightRecord());
    for (LevelType t : {LevelType::Normal, LevelType::AirDrop, LevelType::Supply, LevelType::Turntable})
        EXPECT_FALSE(GameData::IsShowLevel(t));
    EXPECT_FALSE(GameData::Guide_TankLevel_IsCompleted());
    EXPECT_FALSE(GameData::Guide_TankMerge_IsCompleted());
    EXPECT_FALSE(GameData::Guide_TankUse_IsCompleted());
    EXPECT_FALSE(GameData::Guide_TankGo_IsCompleted());
    EXPECT_FALSE(GameData::Guide_TankFight_IsCompleted());
    EXPECT_FALSE(GameData::Guide_DroneUse_IsCompleted());
    EXPECT_FALSE(GameData::Guide_Turntable_IsCompleted());
    EXPECT_FALSE(GameData::Guide_Military_IsCompleted());
    EXPECT_FALSE(GameData::Guide_EquipUpgrade_IsCompleted());
    EXPECT_FALSE(GameData::Guide_AutoMerge_IsCompleted());
    // Reading a default must not create the key (a later default change would then be masked).
    EXPECT_FALSE(Prefs::HasKey("Coin"));
    // One key saved as text and one saved as an int are probed, so both kinds of default are
    // covered.
    EXPECT_FALSE(Prefs::HasKey("Energy"));
}

// Every writer against the row it leaves in the file: key text, type and value. A row in the file
// also proves the write was flushed.
struct WriteCase
{
    const char* what;
    std::function<void()> write;
    // The exact text of the key in the store. It does not always follow the method name: WatchAd
    // is saved under WatchAdsCount. Saved games depend on these strings, so changing one makes the
    // old value unreachable.
    std::string key;
    // The storage type of the row: 0 for an int, 1 for a float, 2 for a string.
    int type;
    // The row's value as text whatever its type, so the float 12.5 is compared as "12.5".
    std::string value;
};

TEST_F(GameDataTest, EveryWriterFlushesItsKeyWithTheSavedType)
{
    // Coin is saved as a string because a balance such as 3000000000 does not fit an int row. Ids
    // go into the key unchanged, even negative ones, and their place differs: the unlock flags put
    // the id in front, the used levels put it at the end.
    const std::vector<WriteCase> cases = {
        {"Coin", [] { GameData::SetCoin(3000000000LL); }, "Coin", 2, "3000000000"},
        {"Diamond", [] { GameData::SetDiamond(7); }, "Diamond", 0, "7"},
        {"Energy", [] { GameData::SetEnergy(3); }, "Energy", 0, "3"},
        {"PlayerExp", [] { GameData::SetPlayerExp(55); }, "PlayerExp", 0, "55"},
        {"WatchAd", [] { GameData::SetWatchAd(2); }, "WatchAdsCount", 0, "2"},
        {"PlayDays", [] { GameData::SetPlayDays(4); }, "PlayDays", 0, "4"},
        {"CurrMap", [] { GameData::SetCurrMap("Snow"); }, "CurrMap", 2, "Snow"},
        {"CurrTank", [] { GameData::SetCurrTank(3); }, "CurrTank", 0, "3"},
        {"CurrDrone", [] { GameData::SetCurrDrone(2); }, "CurrDrone", 0, "2"},
        {"HasNewChapterUnlocked", [] { GameData::SetHasNewChapterUnlocked("Snow"); }, "NewMapUnloced", 2, "Snow"},
        {"SaveTankUnlock", [] { GameData::SaveTankUnlock(12); }, "12_tank_unlocked", 0, "1"},
        {"SaveDroneUnlock", [] { GameData::SaveDroneUnlock(-3); }, "-3_drone_unlocked", 0, "1"},
        {"SaveTankUsedLevel", [] { GameData::SaveTankUsedLevel(4, 9); }, "Tank_used_lv_4", 0, "9"},
        {"SaveDroneUsedLevel", [] { GameData::SaveDroneUsedLevel(2, 5); }, "Drone_used_lv_2", 0, "5"},
        {"SaveTankStoreViewed", [] { GameData::SaveTankStoreViewed(2); }, "TankStore_Viewed_2", 0, "1"},
        {"SaveMapPassed", [] { GameData::SaveMapPassed("Desert"); }, "Desert_passed", 0, "1"},
        {"SaveMapEarlyUnlock", [] { GameData::SaveMapEarlyUnlock("Snow"); }, "mapearlyunlock_Snow", 0, "1700000000"},
        {"SaveMapMaxLevel", [] { GameData::SaveMapMaxLevel("Desert", 6); }, "Desert_maxlv", 0, "6"},
        {"SaveFallBox", [] { GameData::SaveFallBox("Desert", {3, 7}); }, "Desert_fallbox", 2, "AQMAAAAHAAAA"},
        {"chapter box", [] { GameData::SaveReceivedMapReward(4, ""); }, "box_4", 0, "1"},
        {"store box", [] { GameData::SaveReceivedMapReward(7, "store"); }, "storebox_7", 0, "1"},
        {"SetFragCount", [] { GameData::SetFragCount(104, 90000); }, "frag104", 0, "90000"},
        {"AddFragCount", [] { GameData::AddFragCount(3, 2); }, "frag3", 0, "2"},
        {"LifeValue", [] { GameData::SetLifeValue(12.5f); }, "LifeVal", 1, "12.5"},
        {"LevelExp", [] { GameData::SetLevelExp(40); }, "LevelExp", 0, "40"},
        {"LevelDimaond", [] { GameData::SetLevelDimaond(9); }, "LevelDiamond", 0, "9"},
        {"LevelCoin", [] { GameData::SetLevelCoin(300); }, "LevelCoin", 0, "300"},
        {"LevelTime", [] { GameData::SetLevelTime(75); }, "LevelTime", 0, "75"},
        {"LevelDeadCount", [] { GameData::SetLevelDeadCount(1); }, "LevelDeadCount", 0, "1"},
        {"LevelSkillGetAllCount", [] { GameData::SetLevelSkillGetAllCount(2); }, "LevelSkillGetAllCount", 0, "2"},
        {"HaveFightRecord", [] { GameData::SetHaveFightRecord(true); }, "HaveFightRecord", 0, "1"},
        {"supply shown", [] { GameData::SaveShowedLevel(LevelType::Supply); }, "LevelType_补给", 0, "1"},
        {"wheel shown", [] { GameData::SaveShowedLevel(LevelType::Turntable); }, "LevelType_转盘", 0, "1"},
        // Guide setters write 1 whatever they are given.
        {"Guide_TankLevel", [] { GameData::SetGuide_TankLevel_IsCompleted(false); }, "Guide_TankLevel", 0, "1"},
        {"Guide_TankMerge", [] { GameData::SetGuide_TankMerge_IsCompleted(false); }, "Guide_TankMerge", 0, "1"},
        {"Guide_TankUse", [] { GameData::SetGuide_TankUse_IsCompleted(false); }, "Guide_TankUse", 0, "1"},
        {"Guide_TankGo", [] { GameData::SetGuide_TankGo_IsCompleted(false); }, "Guide_TankGo", 0, "1"},
        {"Guide_TankFight", [] { GameData::SetGuide_TankFight_IsCompleted(false); }, "Guide_TankFight", 0, "1"},
        {"Guide_DroneUse", [] { GameData::SetGuide_DroneUse_IsCompleted(false); }, "Guide_DroneUse", 0, "1"},
        {"Guide_Turntable", [] { GameData::SetGuide_Turntable_IsCompleted(false); }, "Guide_Turntable", 0, "1"},
        {"Guide_Military", [] { GameData::SetGuide_Military_IsCompleted(false); }, "Guide_Military", 0, "1"},
        {"Guide_EquipUpgrade", [] { GameData::SetGuide_EquipUpgrade_IsCompleted(false); }, "Guide_EquipUpgrade", 0,
         "1"},
        {"Guide_AutoMerge", [] { GameData::SetGuide_AutoMerge_IsCompleted(false); }, "Guide_AutoMerge", 0, "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one store, so the key must be absent before the write; otherwise a row
        // left by an earlier case could pass for this one's. It also means that two cases cannot
        // use the same key.
        ASSERT_FALSE(ReadFileRow(c.key).has_value());
        c.write();
        auto row = ReadFileRow(c.key);
        ASSERT_TRUE(row.has_value()) << "not flushed, or another key: " << c.key;
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->value, c.value);
    }
}

TEST_F(GameDataTest, WrittenValuesReadBack)
{
    GameData::SetCurrMap("Snow");
    GameData::SetCurrTank(3);
    GameData::SaveTankUsedLevel(3, 9);
    GameData::SaveTankUnlock(3);
    GameData::SaveMapMaxLevel("Snow", 6);
    GameData::SetLifeValue(12.5f);
    GameData::SetHaveFightRecord(true);
    EXPECT_EQ(GameData::CurrMap(), "Snow");
    EXPECT_EQ(GameData::CurrTank(), 3);
    EXPECT_EQ(GameData::GetTankUsedLevel(3), 9);
    // The level saved for tank 3 does not touch tank 4, which still reads the default.
    EXPECT_EQ(GameData::GetTankUsedLevel(4), 1);
    EXPECT_TRUE(GameData::IsTankUnlocked(3));
    EXPECT_EQ(GameData::GetMapMaxLevel("Snow"), 6);
    EXPECT_EQ(GameData::LifeValue(), 12.5f);
    EXPECT_TRUE(GameData::HaveFightRecord());
    GameData::SetHaveFightRecord(false);
    EXPECT_FALSE(GameData::HaveFightRecord());
    // Turning the record off writes a 0 and flushes it; the row is not removed.
    EXPECT_EQ(ReadFileRow("HaveFightRecord")->value, "0");
}

TEST_F(GameDataTest, UnlockFlagsCountOnlyTheValueOne)
{
    // The 2 has to be written through Prefs, since the savers of these flags write 1. It tells a
    // test for exactly 1 apart from a test for any positive number.
    Prefs::SetInt("5_tank_unlocked", 2);
    Prefs::SetInt("5_drone_unlocked", 2);
    Prefs::SetInt("Desert_passed", 2);
    Prefs::SetInt("HaveFightRecord", 2);
    EXPECT_FALSE(GameData::IsTankUnlocked(5));
    EXPECT_FALSE(GameData::IsDroneUnlocked(5));
    EXPECT_FALSE(GameData::IsMapPassed("Desert"));
    EXPECT_FALSE(GameData::HaveFightRecord());
    // These test "greater than 0" instead.
    Prefs::SetInt("TankStore_Viewed_5", 2);
    Prefs::SetInt("box_5", 2);
    Prefs::SetInt("LevelType_补给", 2);
    EXPECT_TRUE(GameData::IsTankStoreViewed(5));
    EXPECT_TRUE(GameData::IsReceiveMapBox(5));
    EXPECT_TRUE(GameData::IsShowLevel(LevelType::Supply));
}

TEST_F(GameDataTest, CoinKeepsSixtyFourBitBalances)
{
    // The first value, 2147483648, is one more than a 32-bit int can hold, so any narrowing on the
    // way in or out would show.
    for (int64_t v : {int64_t{1} << 31, int64_t{3000000000}, INT64_MAX, int64_t{0}})
    {
        GameData::SetCoin(v);
        EXPECT_EQ(GameData::Coin(), v);
    }
    for (int64_t v : {INT64_MIN, int64_t{-5}})
    {
        GameData::SetCoin(v);
        EXPECT_EQ(GameData::Coin(), 0) << "a balance is never negative";
    }
}

TEST_F(GameDataTest, CorruptCoinTextReadsAsTwentyAndStaysUntilTheNextWrite)
{
    // The whole text must be a number that fits 64 bits. A valid start as in "12x", a leading
    // space, a fraction and twenty digits are all refused, instead of being read in part or cut to
    // the limit.
    for (const char* text : {"abc", "", "12x", " 5", "1.5", "99999999999999999999"})
    {
        SCOPED_TRACE(text);
        Prefs::SetString("Coin", text);
        engine::LogCapture log;
        EXPECT_EQ(GameData::Coin(), 20);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Coin"));
        // The read reports the error but leaves the text alone. This differs from a number out of
        // range, which is replaced in the store when it is read.
        EXPECT_EQ(Prefs::GetString("Coin"), text);
    }
    // A coin stored with another type is not text either.
    Prefs::SetInt("Coin", 500);
    EXPECT_EQ(GameData::Coin(), 20);

    Prefs::SetString("Coin", "garbage");
    // The sum starts from the value the broken text reads as, 20 + 5 = 25, and saving it replaces
    // the broken text.
    EXPECT_EQ(GameData::AddCoin(5), 25);
    EXPECT_EQ(ReadFileRow("Coin")->value, "25");
}

TEST_F(GameDataTest, CoinArithmeticSaturates)
{
    GameData::SetCoin(INT64_MAX - 5);
    // A plain sum would pass the 64-bit limit by 5, and signed overflow is undefined in C++, so
    // the limit has to be tested before adding.
    EXPECT_EQ(GameData::AddCoin(10), INT64_MAX);
    EXPECT_EQ(GameData::Coin(), INT64_MAX);
    GameData::SetCoin(5);
    EXPECT_EQ(GameData::AddCoin(-10), 0);
    // INT64_MIN has no positive counterpart in 64 bits, so a limit test that negates the amount
    // would itself overflow. The balance here is 0 already and stays there.
    EXPECT_EQ(GameData::AddCoin(INT64_MIN), 0);
    GameData::SetCoin(100);
    // The return value is the new balance, not the change: 100 - 30 gives 70.
    EXPECT_EQ(GameData::AddCoin(-30), 70);
    EXPECT_EQ(GameData::Coin(), 70);
}

// Fragments are paid and spent from popups of both halves; a count stays within 0 and the int range.
TEST_F(GameDataTest, FragmentCountsNeverGoBelowZeroNorWrap)
{
    EXPECT_EQ(GameData::FragCount(5), 0);
    // A fragment that has no row yet counts from 0, and the call returns the new count: 0 + 30,
    // then 30 - 12 = 18.
    EXPECT_EQ(GameData::AddFragCount(5, 30), 30);
    EXPECT_EQ(GameData::AddFragCount(5, -12), 18);
    EXPECT_EQ(GameData::AddFragCount(5, -100), 0) << "a cost above the count spends it all";
    GameData::SetFragCount(5, INT_MAX - 1);
    // The amount is 64 bits wide although the count is an int. The sum 2147483646 + 3000000000 is
    // 5147483646, which is held at INT_MAX; worked out in 32 bits it would wrap.
    EXPECT_EQ(GameData::AddFragCount(5, 3000000000LL), INT_MAX);
    EXPECT_EQ(GameData::FragCount(6), 0) << "each fragment id has its own count";
}

TEST_F(GameDataTest, MapWithoutIdCountsAsPassed)
{
    EXPECT_TRUE(GameData::IsMapPassed(""));
    EXPECT_FALSE(GameData::IsMapPassed("Desert"));
    // The flag is kept under a key made from the map's id, so passing Desert leaves Snow as it
    // was.
    GameData::SaveMapPassed("Desert");
    EXPECT_TRUE(GameData::IsMapPassed("Desert"));
    EXPECT_FALSE(GameData::IsMapPassed("Snow"));
}

TEST_F(GameDataTest, TankStoreViewedHoldsForTheFirstTanksWithoutAKey)
{
    // Ids up to 1 count as viewed by rule; 2 is the first id that needs a saved flag.
    for (int id : {-5, 0, 1})
        EXPECT_TRUE(GameData::IsTankStoreViewed(id)) << id;
    EXPECT_FALSE(GameData::IsTankStoreViewed(2));
    GameData::SaveTankStoreViewed(2);
    EXPECT_TRUE(GameData::IsTankStoreViewed(2));
    EXPECT_FALSE(GameData::IsTankStoreViewed(3));
    // The true answer for tank 1 came from the rule and not from a row created by the read.
    EXPECT_FALSE(Prefs::HasKey("TankStore_Viewed_1"));
}

TEST_F(GameDataTest, StoreBoxAndChapterBoxAreApart)
{
    // The second argument picks the key: "store" leads to storebox_7, while leaving it out leads
    // to box_7. The same number can therefore be received once in each place, and both directions
    // are checked.
    GameData::SaveReceivedMapReward(7, "store");
    EXPECT_TRUE(GameData::IsReceiveMapBox(7, "store"));
    EXPECT_FALSE(GameData::IsReceiveMapBox(7, ""));
    EXPECT_FALSE(GameData::IsReceiveMapBox(7));
    GameData::SaveReceivedMapReward(7);
    EXPECT_TRUE(GameData::IsReceiveMapBox(7));
}

TEST_F(GameDataTest, GuideFlagsTurnOnWhateverTheyAreGiven)
{
    struct Flag
    {
        const char* name;
        // Getter and setter are static members, so plain function pointers can hold them and one
        // loop can test every pair.
        bool (*get)();
        void (*set)(bool);
    };
    const Flag flags[] = {
        {"TankLevel", GameData::Guide_TankLevel_IsCompleted, GameData::SetGuide_TankLevel_IsCompleted},
        {"TankMerge", GameData::Guide_TankMerge_IsCompleted, GameData::SetGuide_TankMerge_IsCompleted},
        {"TankUse", GameData::Guide_TankUse_IsCompleted, GameData::SetGuide_TankUse_IsCompleted},
        {"TankGo", GameData::Guide_TankGo_IsCompleted, GameData::SetGuide_TankGo_IsCompleted},
        {"TankFight", GameData::Guide_TankFight_IsCompleted, GameData::SetGuide_TankFight_IsCompleted},
        {"DroneUse", GameData::Guide_DroneUse_IsCompleted, GameData::SetGuide_DroneUse_IsCompleted},
        {"Turntable", GameData::Guide_Turntable_IsCompleted, GameData::SetGuide_Turntable_IsCompleted},
        {"Military", GameData::Guide_Military_IsCompleted, GameData::SetGuide_Military_IsCompleted},
        {"EquipUpgrade", GameData::Guide_EquipUpgrade_IsCompleted, GameData::SetGuide_EquipUpgrade_IsCompleted},
        {"AutoMerge", GameData::Guide_AutoMerge_IsCompleted, GameData::SetGuide_AutoMerge_IsCompleted},
    };
    for (const auto& f : flags)
    {
        SCOPED_TRACE(f.name);
        f.set(false);
        EXPECT_TRUE(f.get());
        // The second call is made with the flag already on, which shows that false neither clears
        // the flag nor toggles it.
        f.set(false);
        EXPECT_TRUE(f.get());
    }
    // Presence alone counts: a flag stored as 0 by anyone else is still done.
    Prefs::DeleteKey("Guide_TankMerge");
    // The key is deleted through Prefs because the setter cannot turn a flag off. With the key
    // gone the guide is open again; a stored 0 then closes it, so a guide is not reset by writing
    // 0.
    EXPECT_FALSE(GameData::Guide_TankMerge_IsCompleted());
    Prefs::SetInt("Guide_TankMerge", 0);
    EXPECT_TRUE(GameData::Guide_TankMerge_IsCompleted());
}

TEST_F(GameDataTest, OnlySupplyAndWheelLevelsAreRecorded)
{
    // Saving these two kinds of level does nothing: the getter stays false and no key appears
    // under either name.
    GameData::SaveShowedLevel(LevelType::AirDrop);
    GameData::SaveShowedLevel(LevelType::Normal);
    EXPECT_FALSE(GameData::IsShowLevel(LevelType::AirDrop));
    EXPECT_FALSE(Prefs::HasKey("LevelType_空投"));
    EXPECT_FALSE(Prefs::HasKey("LevelType_普通"));

    GameData::SaveShowedLevel(LevelType::Supply);
    EXPECT_TRUE(GameData::IsShowLevel(LevelType::Supply));
    EXPECT_FALSE(GameData::IsShowLevel(LevelType::Turntable));
    GameData::ClearLevelCount(LevelType::Supply);
    EXPECT_FALSE(GameData::IsShowLevel(LevelType::Supply));
    // The clear is not flushed: the file keeps the record until the next flushed write.
    EXPECT_TRUE(ReadFileRow("LevelType_补给").has_value());
    // A writer of an unrelated key is enough, because a flush carries every pending change to the
    // file, the earlier deletion included.
    GameData::SetLevelTime(1);
    EXPECT_FALSE(ReadFileRow("LevelType_补给").has_value());
}

TEST_F(GameDataTest, EarlyUnlockHoldsForTheSavedWindowInSeconds)
{
    GameData::SaveMapEarlyUnlock("Snow");
    EXPECT_TRUE(GameData::IsMapEarlyUnlocked("Snow"));
    // The result is the time in seconds since the unlock, not the time left, so it is 0 right
    // after saving and grows from there.
    EXPECT_EQ(GameData::GetMapEarlyUnlockTime("Snow"), 0);

    struct Case
    {
        int64_t later;
        bool unlocked;
    };
    // The end of the window is exclusive: 86399999 seconds after the save the map is still open,
    // and at 86400000 it is closed. The elapsed time goes on counting after that.
    for (Case c : {Case{86400, true}, Case{86400000 - 1, true}, Case{86400000, false}})
    {
        engine::Clock::Set(kNow + c.later);
        EXPECT_EQ(GameData::IsMapEarlyUnlocked("Snow"), c.unlocked) << c.later;
        EXPECT_EQ(GameData::GetMapEarlyUnlockTime("Snow"), c.later);
    }

    // Never unlocked early: the elapsed time is the whole stamp.
    engine::Clock::Set(kNow);
    // A missing stamp reads as 0, so the elapsed time is 1700000000 seconds, far past the window,
    // and no separate test for a missing key is needed to get false.
    EXPECT_FALSE(GameData::IsMapEarlyUnlocked("Desert"));
    EXPECT_EQ(GameData::GetMapEarlyUnlockTime("Desert"), kNow);
}

TEST_F(GameDataTest, EarlyUnlockDifferenceDoesNotWrapIn32Bits)
{
    // now - INT_MIN is beyond 32 bits; wrapped, it would read as a fresh unlock.
    Prefs::SetInt("mapearlyunlock_Snow", INT_MIN);
    EXPECT_FALSE(GameData::IsMapEarlyUnlocked("Snow"));
    // The true difference is 1700000000 + 2147483648 = 3847483648. In 32 bits it would wrap to
    // -447483648, which is below the window's end and would open the map. The getter returns an
    // int, so it gives the largest one instead.
    EXPECT_EQ(GameData::GetMapEarlyUnlockTime("Snow"), INT_MAX);
}

TEST_F(GameDataTest, WatchAdCounts)
{
    GameData::SetWatchAd(1);
    EXPECT_EQ(GameData::WatchAd(), 1);
}

TEST_F(GameDataTest, SavedValuesOutOfRangeReadRepairedAndAreWrittenBack)
{
    struct Case
    {
        const char* key;
        int saved;
        // Returns 64 bits so that one type can hold every getter in the table.
        std::function<int64_t()> read;
        int64_t expected;
    };
    // The limits differ by key. Energy stays within 0 and 20, a used level within 1 and 15, and
    // the current tank is at least 1; the others here are only lifted to 0. A value outside goes
    // to the nearest limit, not to the default: a level of 99 becomes 15, not 1.
    const Case cases[] = {
        {"Energy", -100, [] { return GameData::Energy(); }, 0},
        {"Energy", INT_MAX, [] { return GameData::Energy(); }, 20},
        {"Diamond", -5, [] { return GameData::Diamond(); }, 0},
        {"PlayerExp", INT_MIN, [] { return GameData::PlayerExp(); }, 0},
        {"WatchAdsCount", -1, [] { return GameData::WatchAd(); }, 0},
        {"PlayDays", -3, [] { return GameData::PlayDays(); }, 0},
        {"CurrTank", 0, [] { return GameData::CurrTank(); }, 1},
        {"CurrDrone", -2, [] { return GameData::CurrDrone(); }, 0},
        {"Tank_used_lv_3", INT_MIN, [] { return GameData::GetTankUsedLevel(3); }, 1},
        {"Tank_used_lv_3", 99, [] { return GameData::GetTankUsedLevel(3); }, 15},
        {"Drone_used_lv_2", -7, [] { return GameData::GetDroneUsedLevel(2); }, 1},
        {"Desert_maxlv", -1, [] { return GameData::GetMapMaxLevel("Desert"); }, 0},
        {"LevelDiamond", -40, [] { return GameData::LevelDimaond(); }, 0},
        {"LevelCoin", -40, [] { return GameData::LevelCoin(); }, 0},
        {"LevelExp", -1, [] { return GameData::LevelExp(); }, 0},
        {"LevelDeadCount", -1, [] { return GameData::LevelDeadCount(); }, 0},
    };
    for (const Case& c : cases)
    {
        // Written through Prefs so that the bad value reaches the store as it is. Where two cases
        // share a key, this also replaces the value repaired by the one before.
        Prefs::SetInt(c.key, c.saved);
        // A new capture for each case keeps the count of entries below to this case alone.
        engine::LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.saved;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("\"") + c.key + "\"")) << c.key;
        // The fallback 12345 is not an expected value, so a repair that deleted the key instead of
        // saving the limit would fail here.
        EXPECT_EQ(Prefs::GetInt(c.key, 12345), c.expected) << "the repair is saved: " << c.key;
        EXPECT_EQ(c.read(), c.expected);
        // The second read finds the repaired value in range, so it has nothing to warn about.
        // Without the write back, every read would log again.
        EXPECT_TRUE(log.Entries().size() == 1u) << "warned once: " << c.key;
    }
    // This text is a valid number that is out of range, so it is repaired in the store to "0",
    // unlike text that cannot be read as a number.
    Prefs::SetString("Coin", "-500");
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(Prefs::GetString("Coin", ""), "0");
    Prefs::SetFloat("LifeVal", -3.0f);
    EXPECT_EQ(GameData::LifeValue(), 0.0f);
    Prefs::SetInt("Energy", 7);
    EXPECT_EQ(GameData::Energy(), 7) << "values in range are read as saved";
}

TEST_F(GameDataTest, FallBoxesRoundTripAndClearFlushes)
{
    GameData::SaveFallBox("Desert", {3, 7});
    EXPECT_EQ(GameData::GetFallBoxes("Desert"), (std::vector<int>{3, 7}));
    EXPECT_TRUE(GameData::GetFallBoxes("Snow").empty());
    GameData::SaveFallBox("Desert", {});
    // An empty list is still saved as a row with text in it. It reads back as no boxes, just as a
    // missing key does, but the key exists until ClearFallBox removes it from both memory and
    // file.
    EXPECT_EQ(ReadFileRow("Desert_fallbox")->value, "AQ==");
    EXPECT_TRUE(GameData::GetFallBoxes("Desert").empty());
    GameData::ClearFallBox("Desert");
    EXPECT_FALSE(Prefs::HasKey("Desert_fallbox"));
    EXPECT_FALSE(ReadFileRow("Desert_fallbox").has_value());
}

TEST_F(GameDataTest, ARunIsPaidWithItsCountersAndBoxesClearedInTheSameSave)
{
    GameData::SetDiamond(5);
    GameData::SetCoin(100);
    GameData::SetFragCount(4, 2);
    // The counter holds 12 while 13 is paid below. The difference shows that PayRun pays the
    // amounts it is given and does not read the counters, which it only sets back to 0.
    GameData::SetLevelDimaond(12);
    GameData::SetLevelCoin(340);
    GameData::SaveFallBox("Desert", {1, 2});
    GameData::SaveFallBox("Snow", {3});

    // Diamonds go from 5 to 18 and coins from 100 to 440. Each entry in the list is worth one
    // fragment, so the repeated 4 raises its count from 2 to 4 and the single 9 starts at 1.
    GameData::PayRun("Desert", 13, 340, {4, 9, 4});
    // What the file holds is the whole pay-out: nothing of it waits for a later save.
    EXPECT_EQ(ReadFileRow("Diamond")->value, "18");
    EXPECT_EQ(ReadFileRow("Coin")->value, "440");
    EXPECT_EQ(ReadFileRow("frag4")->value, "4");
    EXPECT_EQ(ReadFileRow("frag9")->value, "1");
    EXPECT_EQ(ReadFileRow("LevelDiamond")->value, "0");
    EXPECT_EQ(ReadFileRow("LevelCoin")->value, "0");
    EXPECT_FALSE(ReadFileRow("Desert_fallbox").has_value());
    EXPECT_EQ(GameData::GetFallBoxes("Snow"), std::vector<int>{3}) << "another chapter's boxes stay";

    // The same payment without a chapter adds to what is there: 18 + 13 = 31 diamonds, 440 + 340 =
    // 780 coins and a second fragment 9.
    GameData::PayRewards(13, 340, {9});
    EXPECT_EQ(ReadFileRow("Diamond")->value, "31");
    EXPECT_EQ(ReadFileRow("Coin")->value, "780");
    EXPECT_EQ(ReadFileRow("frag9")->value, "2");

    GameData::SetCoin(INT64_MAX - 1);
    GameData::SetDiamond(INT_MAX - 1);
    // Both balances are 1 below their limits, so adding 5 must stop at the limit of each type: 64
    // bits for coins, 32 for diamonds.
    GameData::PayRewards(5, 5, {});
    EXPECT_EQ(GameData::Coin(), INT64_MAX);
    EXPECT_EQ(GameData::Diamond(), INT_MAX);
}

TEST_F(GameDataTest, NewChapterUnlockedGoesBackToNone)
{
    GameData::SetHasNewChapterUnlocked("Snow");
    EXPECT_EQ(GameData::HasNewChapterUnlocked(), "Snow");
    GameData::SetHasNewChapterUnlocked(std::nullopt);
    EXPECT_EQ(GameData::HasNewChapterUnlocked(), std::nullopt);
    // Setting nullopt removes the row and flushes the removal, so a restart does not bring the
    // chapter back.
    EXPECT_FALSE(ReadFileRow("NewMapUnloced").has_value());
}

// Leaves a store behind for a look with the sqlite3 tool: one value of every kind GameData writes.
class GameDataFormatTest : public GameDataTest
{
protected:
    // A directory name of its own makes this store easy to tell from those of the other tests.
    std::string Tag() const override { return "gamedata-format"; }
};

TEST_F(GameDataFormatTest, StoreAfterARunIsPlainSqlite)
{
    GameData::SetCoin(3000000000LL);
    GameData::SetDiamond(12);
    GameData::SetEnergy(15);
    GameData::SetCurrMap("Desert");
    GameData::SetWatchAd(3);
    GameData::SaveTankUnlock(2);
    GameData::SaveTankUsedLevel(2, 7);
    GameData::SaveMapMaxLevel("Desert", 4);
    GameData::SaveMapEarlyUnlock("Snow");
    GameData::SaveFallBox("Desert", {3, 7});
    GameData::SaveReceivedMapReward(7, "store");
    GameData::SetLifeValue(850.5f);
    GameData::SetLevelDimaond(6);
    GameData::SaveShowedLevel(LevelType::Supply);
    GameData::SetGuide_TankLevel_IsCompleted(true);
    // The directory is a temporary one, so its path is printed for whoever wants to open the store
    // after the run.
    std::printf("store left at %s\n", Prefs::Path().c_str());
    // One key is checked for each storage type: an int flag, a float life value and a coin balance
    // kept as text.
    EXPECT_EQ(ReadFileRow("LevelType_补给")->type, 0);
    EXPECT_EQ(ReadFileRow("LifeVal")->type, 1);
    EXPECT_EQ(ReadFileRow("Coin")->type, 2);
}
} // namespace
