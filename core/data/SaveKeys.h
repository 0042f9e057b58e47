#pragma once
// The keys of the saved progress, spelled as the save format has it (typos included: saves out
// there use them). GameData reads and writes its own keys through these; the other owners (merge
// board, skills, level list, home base) share the store's key space and find theirs here too.
// Numbers in built keys are plain decimal integers.
//
// A key that belongs to one class's own record is spelled once, in that class, and only named here
// so the whole key space reads in one place:
// - TaskModel::KEY_MY_TASKS: the day's tasks, JSON text;
// - DailyRewardsModel::KEY_R_INDEX, KEY_DAILY_DAY, KEY_DAILRY_TIME, KEY_DAILY_ADVANCED: the week
//   group, the day in it, the last collection date and the date the day last moved on for;
// - EnergyBar::KEY_START_TIME (home): the start of the running fuel period, stamp;
// - HomeTopBarCtr::kLevelDotKey (home): the rank-up red dot is pending, int;
// - PluginManager::KEY_REMOVED_ADS (platform): ads switched off when 1, int.
//
// Types and defaults are given per key; yes/no values are the integers 1 and 0.
#include <string>

#include "core/data/Types.h"

class SaveKeys
{
public:
    SaveKeys() = delete;

    // --- GameData: bank and current choices ---
    static constexpr const char* Coin = "Coin";                   // int64 as decimal text, "20"
    static constexpr const char* CoinDefault = "20";
    static constexpr const char* Diamond = "Diamond";             // int, 0
    static constexpr const char* Energy = "Energy";               // int, GameConst::MAX_ENERGY
    static constexpr const char* PlayerExp = "PlayerExp";         // int, 0
    static constexpr const char* WatchAdsCount = "WatchAdsCount"; // int, 0 (GameData::WatchAd)
    static constexpr const char* PlayDays = "PlayDays";           // int, 0
    static constexpr const char* CurrMap = "CurrMap";             // text, "Desert"
    static constexpr const char* CurrMapDefault = "Desert";
    static constexpr const char* CurrTank = "CurrTank";           // int, 1
    static constexpr const char* CurrDrone = "CurrDrone";         // int, 0 (no drone)
    static constexpr const char* NewMapUnloced = "NewMapUnloced"; // text, absent

    // --- GameData: per tank and drone ---
    static std::string TankUnlocked(int tankId);    // tankId + "_tank_unlocked", int, 0
    static std::string DroneUnlocked(int droneId);  // droneId + "_drone_unlocked", int, 0
    static std::string TankUsedLevel(int tankId);   // "Tank_used_lv_" + tankId, int, 1
    static std::string DroneUsedLevel(int droneId); // "Drone_used_lv_" + droneId, int, 1
    static std::string TankStoreViewed(int tankId); // "TankStore_Viewed_" + tankId, int, 0

    // --- GameData: per chapter ---
    static std::string MapPassed(const std::string& mapId);      // mapId + "_passed", int, 0
    static std::string MapEarlyUnlock(const std::string& mapId); // "mapearlyunlock_" + mapId, stamp, 0
    static std::string MapMaxLevel(const std::string& mapId);    // mapId + "_maxlv", int, 0
    static std::string FallBox(const std::string& mapId);        // mapId + "_fallbox", int array text
    static std::string ReceivedBox(int boxId, const std::string& prefix); // prefix + "box_" + boxId, int, 0

    // --- GameData: the current run ---
    static constexpr const char* LifeVal = "LifeVal";                            // float, 0
    static constexpr const char* LevelExp = "LevelExp";                          // int, 0
    static constexpr const char* LevelDiamond = "LevelDiamond";                  // int, 0 (GameData::LevelDimaond)
    static constexpr const char* LevelCoin = "LevelCoin";                        // int, 0
    static constexpr const char* LevelTime = "LevelTime";                        // int, 0
    static constexpr const char* LevelDeadCount = "LevelDeadCount";              // int, 0
    static constexpr const char* LevelSkillGetAllCount = "LevelSkillGetAllCount"; // int, 0
    static constexpr const char* HaveFightRecord = "HaveFightRecord";            // int, 0
    static std::string LevelTypeShown(LevelType type); // "LevelType_" + member name, int, 0

    // --- GameData: tutorial flags (present = done) ---
    static constexpr const char* Guide_TankLevel = "Guide_TankLevel";
    static constexpr const char* Guide_TankMerge = "Guide_TankMerge";
    static constexpr const char* Guide_TankUse = "Guide_TankUse";
    static constexpr const char* Guide_TankGo = "Guide_TankGo";
    static constexpr const char* Guide_TankFight = "Guide_TankFight";
    static constexpr const char* Guide_DroneUse = "Guide_DroneUse";
    static constexpr const char* Guide_Turntable = "Guide_Turntable";
    static constexpr const char* Guide_Military = "Guide_Military";
    static constexpr const char* Guide_EquipUpgrade = "Guide_EquipUpgrade";
    static constexpr const char* Guide_AutoMerge = "Guide_AutoMerge";

    // --- Shared inventory ---
    static std::string Frag(int fragmentId); // "frag" + fragmentId, int, 0

    // --- Other components of the core ---
    static constexpr const char* MergeCells = "MergeCells";                 // JSON text, absent
    static std::string BuyTankCount(int tankId, int level);                 // "buy_tank_count_" + id + "_" + level, int, 0
    static constexpr const char* BoughtTank = "bought_tank";                // int, -1
    static std::string TankPart(int tankId, const std::string& partName);   // tankId + "part" + part name, int, -1
    static constexpr const char* CurrLv = "CurrLv";                         // int, 1
    static std::string Skill(int skillId);                                  // "skill_" + id, float, 0
    static std::string SkillTimes(int skillId);                             // "skill_" + id + "_times", int, 0
    static constexpr const char* SoundEnable = "SoundEnable";               // int, 1 (> 0 = on), not flushed
    static constexpr const char* VirateEnable = "VirateEnable";             // int, 1 (> 0 = on), not flushed
    static constexpr const char* ShowedOpenStory = "showed_openstory";      // int, present = shown

    // --- Home base ---
    static std::string StoreToday(int offerId);     // "store_today_" + id, text, ""
    static std::string StoreCount(int offerId);     // "store_count_" + id, int, the offer's timesOneDay
    static std::string StoreAdsTime(int offerId);   // "storeads_time_" + id, stamp, now
    static constexpr const char* AutoMergeTime = "AutoMergeTime";       // stamp
    static constexpr const char* SpecialBOXCDTime = "SpecialBOXCDTime"; // stamp, 0
    static constexpr const char* RedBOXCDTime = "RedBOXCDTime";         // stamp, 0
    static constexpr const char* BuffCDTime = "BuffCDTime";             // stamp
    static constexpr const char* MergeVideoCount = "MergeVideoCount";   // int, 0
    static std::string TankNewLevel(int tankId, int level); // tankId + "_newlv_" + level, int, 0
};
