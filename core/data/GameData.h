#pragma once
// GameData: the saved progress, straight over the persistent store. Nothing is cached: every read
// goes to the store, every write goes into it and is flushed at once (ClearLevelCount alone is
// not flushed). The keys, types and defaults are the save format (SaveKeys lists them).
//
// Coins are a 64-bit number kept as decimal text; stamps are whole UTC seconds as 32-bit
// integers (MyGameTimer::From1970Timestamp); yes/no values are 1 and 0.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/Types.h"

class GameData
{
public:
    GameData() = delete;

    // --- Bank and current choices ---
    // Coin balance, default 20. A text that is not a 64-bit integer logs an error and reads as
    // 20; the store keeps it until the next write.
    static int64_t Coin();
    static void SetCoin(int64_t value);
    // Adds delta to the balance, stopping at the ends of the 64-bit range; returns the new one.
    static int64_t AddCoin(int64_t delta);
    static int Diamond();
    static void SetDiamond(int value);
    static int Energy();
    static void SetEnergy(int value);
    static int PlayerExp();
    static void SetPlayerExp(int value);
    // Rewarded videos that paid ("WatchAdsCount"), flushed on every write. A paid video counts
    // through RewardedVideo, which also runs the video-tank unlock check.
    static int WatchAd();
    static void SetWatchAd(int value);
    static int PlayDays();
    static void SetPlayDays(int value);
    static std::string CurrMap();
    static void SetCurrMap(const std::string& value);
    static int CurrTank();
    static void SetCurrTank(int value);
    // 0 = no drone.
    static int CurrDrone();
    static void SetCurrDrone(int value);
    // A chapter just opened by finishing the one before, waiting for its unlock effect
    // ("NewMapUnloced"); none when absent. Setting none removes the key.
    static std::optional<std::string> HasNewChapterUnlocked();
    static void SetHasNewChapterUnlocked(const std::optional<std::string>& mapId);

    // --- Per tank and drone ---
    static void SaveTankUnlock(int tankId);
    static bool IsTankUnlocked(int tankId);
    static void SaveDroneUnlock(int droneId);
    static bool IsDroneUnlocked(int droneId);
    static void SaveTankUsedLevel(int tankId, int lv);
    static int GetTankUsedLevel(int tankId);
    static void SaveDroneUsedLevel(int droneId, int lv);
    static int GetDroneUsedLevel(int droneId);
    static void SaveTankStoreViewed(int tankId);
    // Tanks below id 2 count as viewed.
    static bool IsTankStoreViewed(int tankId);

    // --- Per chapter ---
    static void SaveMapPassed(const std::string& map);
    // An empty id (a chapter without a previous chapter) counts as passed.
    static bool IsMapPassed(const std::string& map);
    static void SaveMapEarlyUnlock(const std::string& mapId);
    // Seconds since the early unlock; the current stamp itself when there was none.
    static int GetMapEarlyUnlockTime(const std::string& mapId);
    // Holds for GameConst::MAP_EARLY_UNLCOK_TIME seconds after the unlock.
    static bool IsMapEarlyUnlocked(const std::string& mapId);
    static void SaveMapMaxLevel(const std::string& mapId, int lv);
    static int GetMapMaxLevel(const std::string& mapId);
    // Fragment boxes dropped so far in the chapter's current run.
    static void SaveFallBox(const std::string& map, const std::vector<int>& ids);
    static std::vector<int> GetFallBoxes(const std::string& map);
    static void ClearFallBox(const std::string& map);
    // Opened reward boxes: empty prefix for chapter boxes, "store" for store boxes.
    static void SaveReceivedMapReward(int boxId, const std::string& prefix = "");
    static bool IsReceiveMapBox(int boxId, const std::string& prefix = "");

    // --- Shared inventory ---
    // Fragments held of a fragment id (a "fragment" table row), default 0. Box opening, rank
    // rewards, daily rewards and the level-over popup add, part upgrades spend.
    static int FragCount(int fragmentId);
    static void SetFragCount(int fragmentId, int count);
    // Adds delta (spends when negative); the count never goes below 0 and stops at the largest
    // int. Returns the new count.
    static int AddFragCount(int fragmentId, int64_t delta);

    // --- A run's pay-out ---
    // Pays the end of a run on map in one save: diamonds and coins into the bank, one more of each
    // listed fragment (an id twice counts twice), the run's diamond and coin counters set to 0 and
    // the chapter's fallen boxes dropped; so a process killed at any moment has paid the run once
    // or not at all. Balances stop at their largest values.
    static void PayRun(const std::string& map, int diamonds, int64_t coins, const std::vector<int>& fragmentIds);
    // Pays rewards once more (the level-over popup's doubling video), also in one save.
    static void PayRewards(int diamonds, int64_t coins, const std::vector<int>& fragmentIds);

    // --- The whole store ---
    // Deletes every saved key, every owner's included, and flushes (the debug panel's wipe).
    static void DeleteAll();

    // --- The current run ---
    static float LifeValue();
    static void SetLifeValue(float value);
    static int LevelExp();
    static void SetLevelExp(int value);
    // Diamonds gathered in the run (key "LevelDiamond").
    static int LevelDimaond();
    static void SetLevelDimaond(int value);
    static int LevelCoin();
    static void SetLevelCoin(int value);
    static int LevelTime();
    static void SetLevelTime(int value);
    static int LevelDeadCount();
    static void SetLevelDeadCount(int value);
    static int LevelSkillGetAllCount();
    static void SetLevelSkillGetAllCount(int value);
    static bool HaveFightRecord();
    static void SetHaveFightRecord(bool value);
    static bool IsShowLevel(LevelType type);
    // Records only supply and lucky-wheel levels; every other kind is ignored.
    static void SaveShowedLevel(LevelType type);
    // Deletes the record without a flush.
    static void ClearLevelCount(LevelType type);

    // --- Tutorial flags: true once the key exists; setting writes 1 whatever the value ---
    static bool Guide_TankLevel_IsCompleted();
    static void SetGuide_TankLevel_IsCompleted(bool value);
    static bool Guide_TankMerge_IsCompleted();
    static void SetGuide_TankMerge_IsCompleted(bool value);
    static bool Guide_TankUse_IsCompleted();
    static void SetGuide_TankUse_IsCompleted(bool value);
    static bool Guide_TankGo_IsCompleted();
    static void SetGuide_TankGo_IsCompleted(bool value);
    static bool Guide_TankFight_IsCompleted();
    static void SetGuide_TankFight_IsCompleted(bool value);
    static bool Guide_DroneUse_IsCompleted();
    static void SetGuide_DroneUse_IsCompleted(bool value);
    static bool Guide_Turntable_IsCompleted();
    static void SetGuide_Turntable_IsCompleted(bool value);
    static bool Guide_Military_IsCompleted();
    static void SetGuide_Military_IsCompleted(bool value);
    static bool Guide_EquipUpgrade_IsCompleted();
    static void SetGuide_EquipUpgrade_IsCompleted(bool value);
    static bool Guide_AutoMerge_IsCompleted();
    static void SetGuide_AutoMerge_IsCompleted(bool value);
};
