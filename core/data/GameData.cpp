/*
 * Reads and writes saved progress directly in the key-value store, with SaveKeys supplying each
 * key. Number getters go through a range check that may itself write: a value out of range is
 * repaired in the store on its first read. Most setters store what they are given and flush at
 * once, so limits take effect on reading or in the Add methods. The pay-outs differ: they set
 * several keys first and flush at the end, so the changes belong together.
 */
#include "core/data/GameData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <limits>

#include "core/data/GameConst.h"
#include "core/data/SaveKeys.h"
#include "core/services/MyGameTimer.h"
#include "core/services/PlayerPrefsX.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"

using engine::Prefs;

namespace
{
// Flushes after each single value. Code whose writes must land together, such as AddRewards, calls
// Prefs::SetInt itself instead.
void PutInt(const std::string& key, int value)
{
    Prefs::SetInt(key, value);
    Prefs::Save();
}

void PutFlag(const char* key)
{
    // Guide flags are tested by presence; the value is always 1.
    PutInt(key, 1);
}

constexpr int64_t kDefaultCoin = 20;

// A saved number outside the range the game can use (an edited or damaged store) is read as the
// nearest value in range, once logged, and the repaired value is written back.
int GetRanged(const std::string& key, int def, int least, int most)
{
    // A missing key yields def, which passes the check below as long as def itself lies in
    // least..most.
    int v = Prefs::GetInt(key, def);
    if (v >= least && v <= most)
        return v;
    // With fuel limited to 0..20, a saved 35 becomes 20 and a saved -3 becomes 0.
    int repaired = v < least ? least : most;
    engine::Debug::LogWarning("GameData: saved \"" + key + "\" " + std::to_string(v) + " is outside " +
                              std::to_string(least) + ".." + std::to_string(most) + ", reading " +
                              std::to_string(repaired));
    // Writing the repair back means the warning is logged once, not on each read.
    PutInt(key, repaired);
    return repaired;
}

// With INT_MAX as the upper end only negative values can be repaired, and they become 0.
int GetCount(const std::string& key, int def = 0) { return GetRanged(key, def, 0, INT_MAX); }
} // namespace

// --- Bank and current choices ---

int64_t GameData::Coin()
{
    std::string text = Prefs::GetString(SaveKeys::Coin, SaveKeys::CoinDefault);
    int64_t value = 0;
    // from_chars stops at the first character that is not part of the number, so the end must be
    // checked too: "12a" parses as 12 but leaves end before the "a" and is refused. A number too
    // large for 64 bits comes back through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    {
        engine::Debug::LogError("GameData: saved \"Coin\" is not a whole number: '" + text + "', reading 20");
        return kDefaultCoin;
    }
    if (value < 0)
    {
        engine::Debug::LogWarning("GameData: saved \"Coin\" " + text + " is below 0, reading 0");
        // Unlike unreadable text, a negative balance is replaced in the store at once.
        SetCoin(0);
        return 0;
    }
    return value;
}

void GameData::SetCoin(int64_t value)
{
    Prefs::SetString(SaveKeys::Coin, std::to_string(value));
    Prefs::Save();
}

// Works from the checked balance, so unreadable text counts as 20 here and is replaced by the sum.
// With 20 coins, a delta of -50 gives -30 and is stored as 0; callers that must refuse an
// unaffordable purchase have to compare with Coin() first.
int64_t GameData::AddCoin(int64_t delta)
{
    int64_t sum = 0;
    // A balance never goes below 0 and stops at the largest value.
    if (__builtin_add_overflow(Coin(), delta, &sum))
        sum = delta > 0 ? std::numeric_limits<int64_t>::max() : 0;
    sum = std::max<int64_t>(sum, 0);
    SetCoin(sum);
    return sum;
}

int GameData::Diamond() { return GetCount(SaveKeys::Diamond); }
void GameData::SetDiamond(int value) { PutInt(SaveKeys::Diamond, value); }
// Fuel above MAX_ENERGY does not last: after SetEnergy(25) the next read gives 20 and stores it.
int GameData::Energy() { return GetRanged(SaveKeys::Energy, GameConst::MAX_ENERGY, 0, GameConst::MAX_ENERGY); }
void GameData::SetEnergy(int value) { PutInt(SaveKeys::Energy, value); }
int GameData::PlayerExp() { return GetCount(SaveKeys::PlayerExp); }
void GameData::SetPlayerExp(int value) { PutInt(SaveKeys::PlayerExp, value); }

int GameData::WatchAd() { return GetCount(SaveKeys::WatchAdsCount); }

void GameData::SetWatchAd(int value) { PutInt(SaveKeys::WatchAdsCount, value); }

int GameData::PlayDays() { return GetCount(SaveKeys::PlayDays); }
void GameData::SetPlayDays(int value) { PutInt(SaveKeys::PlayDays, value); }

std::string GameData::CurrMap() { return Prefs::GetString(SaveKeys::CurrMap, SaveKeys::CurrMapDefault); }

void GameData::SetCurrMap(const std::string& value)
{
    Prefs::SetString(SaveKeys::CurrMap, value);
    Prefs::Save();
}

// Tank ids start at 1, so a saved 0 reads as tank 1, whereas 0 is a valid CurrDrone.
int GameData::CurrTank() { return GetRanged(SaveKeys::CurrTank, 1, 1, INT_MAX); }
void GameData::SetCurrTank(int value) { PutInt(SaveKeys::CurrTank, value); }
int GameData::CurrDrone() { return GetCount(SaveKeys::CurrDrone); }
void GameData::SetCurrDrone(int value) { PutInt(SaveKeys::CurrDrone, value); }

std::optional<std::string> GameData::HasNewChapterUnlocked()
{
    // The key's presence is the signal, which keeps "no chapter waiting" distinct from an empty
    // text.
    if (!Prefs::HasKey(SaveKeys::NewMapUnloced))
        return std::nullopt;
    return Prefs::GetString(SaveKeys::NewMapUnloced);
}

void GameData::SetHasNewChapterUnlocked(const std::optional<std::string>& mapId)
{
    if (mapId)
        Prefs::SetString(SaveKeys::NewMapUnloced, *mapId);
    else
        Prefs::DeleteKey(SaveKeys::NewMapUnloced);
    Prefs::Save();
}

// --- Per tank and drone ---

void GameData::SaveTankUnlock(int tankId) { PutInt(SaveKeys::TankUnlocked(tankId), 1); }
bool GameData::IsTankUnlocked(int tankId) { return Prefs::GetInt(SaveKeys::TankUnlocked(tankId), 0) == 1; }
void GameData::SaveDroneUnlock(int droneId) { PutInt(SaveKeys::DroneUnlocked(droneId), 1); }
bool GameData::IsDroneUnlocked(int droneId) { return Prefs::GetInt(SaveKeys::DroneUnlocked(droneId), 0) == 1; }
void GameData::SaveTankUsedLevel(int tankId, int lv) { PutInt(SaveKeys::TankUsedLevel(tankId), lv); }
int GameData::GetTankUsedLevel(int tankId)
{
    // Tank levels are capped at TANK_MAX_LV; drone levels below have only the lower limit of 1.
    return GetRanged(SaveKeys::TankUsedLevel(tankId), 1, 1, GameConst::TANK_MAX_LV);
}
void GameData::SaveDroneUsedLevel(int droneId, int lv) { PutInt(SaveKeys::DroneUsedLevel(droneId), lv); }
int GameData::GetDroneUsedLevel(int droneId) { return GetRanged(SaveKeys::DroneUsedLevel(droneId), 1, 1, INT_MAX); }
void GameData::SaveTankStoreViewed(int tankId) { PutInt(SaveKeys::TankStoreViewed(tankId), 1); }

bool GameData::IsTankStoreViewed(int tankId)
{
    // The first tank needs no saved flag and so never shows as new.
    if (tankId < 2)
        return true;
    return Prefs::GetInt(SaveKeys::TankStoreViewed(tankId), 0) > 0;
}

// --- Per chapter ---

void GameData::SaveMapPassed(const std::string& map) { PutInt(SaveKeys::MapPassed(map), 1); }

bool GameData::IsMapPassed(const std::string& map)
{
    if (map.empty())
        return true;
    return Prefs::GetInt(SaveKeys::MapPassed(map), 0) == 1;
}

void GameData::SaveMapEarlyUnlock(const std::string& mapId)
{
    // Saving again overwrites the stamp and restarts the period from now.
    PutInt(SaveKeys::MapEarlyUnlock(mapId), MyGameTimer::From1970Timestamp());
}

namespace
{
// In 64 bits: the stored stamp is 32-bit, the clock is not.
int64_t EarlyUnlockElapsed(const std::string& mapId)
{
    // Without a stamp the default 0 makes the elapsed time the whole clock reading, well over a
    // billion seconds and so far beyond the unlock period.
    return MyGameTimer::NowSeconds() - Prefs::GetInt(SaveKeys::MapEarlyUnlock(mapId), 0);
}
} // namespace

int GameData::GetMapEarlyUnlockTime(const std::string& mapId)
{
    // Limits the 64-bit difference to the int range before narrowing, as an out-of-range cast
    // would not keep the value.
    int64_t elapsed = EarlyUnlockElapsed(mapId);
    if (elapsed > INT_MAX)
        return INT_MAX;
    if (elapsed < INT_MIN)
        return INT_MIN;
    return static_cast<int>(elapsed);
}

bool GameData::IsMapEarlyUnlocked(const std::string& mapId)
{
    // Compares the unclamped 64-bit difference. A stamp of 1,700,000,000 holds through
    // 1,786,399,999 and has lapsed at 1,786,400,000, since the limit itself is excluded.
    return EarlyUnlockElapsed(mapId) < GameConst::MAP_EARLY_UNLCOK_TIME;
}

void GameData::SaveMapMaxLevel(const std::string& mapId, int lv) { PutInt(SaveKeys::MapMaxLevel(mapId), lv); }
int GameData::GetMapMaxLevel(const std::string& mapId) { return GetCount(SaveKeys::MapMaxLevel(mapId)); }

void GameData::SaveFallBox(const std::string& map, const std::vector<int>& ids)
{
    // The list is stored whole under one key, so a caller adding a box passes the earlier ids as
    // well.
    PlayerPrefsX::SetIntArray(SaveKeys::FallBox(map), ids);
    Prefs::Save();
}

std::vector<int> GameData::GetFallBoxes(const std::string& map) { return PlayerPrefsX::GetIntArray(SaveKeys::FallBox(map)); }

void GameData::ClearFallBox(const std::string& map)
{
    Prefs::DeleteKey(SaveKeys::FallBox(map));
    Prefs::Save();
}

void GameData::SaveReceivedMapReward(int boxId, const std::string& prefix)
{
    PutInt(SaveKeys::ReceivedBox(boxId, prefix), 1);
}

bool GameData::IsReceiveMapBox(int boxId, const std::string& prefix)
{
    return Prefs::GetInt(SaveKeys::ReceivedBox(boxId, prefix), 0) > 0;
}

// --- Shared inventory ---

int GameData::FragCount(int fragmentId) { return GetCount(SaveKeys::Frag(fragmentId)); }
void GameData::SetFragCount(int fragmentId, int count) { PutInt(SaveKeys::Frag(fragmentId), count); }

int GameData::AddFragCount(int fragmentId, int64_t delta)
{
    // The sum is formed in 64 bits, so INT_MAX plus 1 is capped instead of overflowing. Holding 3
    // and adding -5 gives 0, not -2, so the return value does not tell whether the full amount was
    // there to spend.
    const int64_t sum = std::clamp<int64_t>(static_cast<int64_t>(FragCount(fragmentId)) + delta, 0, INT_MAX);
    SetFragCount(fragmentId, static_cast<int>(sum));
    return static_cast<int>(sum);
}

// --- A run's pay-out ---

namespace
{
// The writes of a pay-out, left for one save.
void AddRewards(int diamonds, int64_t coins, const std::vector<int>& fragmentIds)
{
    // Callers add in 64 bits first, then this brings the sum back into 0..INT_MAX.
    auto capped = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); };
    Prefs::SetInt(SaveKeys::Diamond, capped(static_cast<int64_t>(GameData::Diamond()) + diamonds));
    int64_t coin = 0;
    // Same limits as AddCoin, repeated here because AddCoin would flush before the other rewards
    // are set.
    if (__builtin_add_overflow(GameData::Coin(), coins, &coin))
        coin = coins > 0 ? std::numeric_limits<int64_t>::max() : 0;
    Prefs::SetString(SaveKeys::Coin, std::to_string(std::max<int64_t>(coin, 0)));
    // Each round reads the count the previous round set, so an id listed twice goes from 4 to 5 to
    // 6.
    for (int id : fragmentIds)
        Prefs::SetInt(SaveKeys::Frag(id), capped(static_cast<int64_t>(GameData::FragCount(id)) + 1));
}
} // namespace

void GameData::PayRun(const std::string& map, int diamonds, int64_t coins, const std::vector<int>& fragmentIds)
{
    AddRewards(diamonds, coins, fragmentIds);
    // The counters are cleared before the flush that also carries the payment; a flush in between
    // could leave a paid run with its counters still full, ready to be paid again.
    Prefs::SetInt(SaveKeys::LevelDiamond, 0);
    Prefs::SetInt(SaveKeys::LevelCoin, 0);
    Prefs::DeleteKey(SaveKeys::FallBox(map));
    Prefs::Save();
}

void GameData::PayRewards(int diamonds, int64_t coins, const std::vector<int>& fragmentIds)
{
    // Leaves the run's counters and fallen boxes alone, since PayRun has already cleared them for
    // the first payment.
    AddRewards(diamonds, coins, fragmentIds);
    Prefs::Save();
}

// --- The whole store ---

void GameData::DeleteAll()
{
    // Afterwards the getters fall back to their defaults: 20 coins, full fuel, tank 1, no drone
    // and each guide flag unset.
    Prefs::DeleteAll();
    Prefs::Save();
}

// --- The current run ---

float GameData::LifeValue()
{
    // The finite test comes first in the check below because infinity would pass v >= 0; NaN fails
    // both.
    float v = Prefs::GetFloat(SaveKeys::LifeVal, 0);
    // 0 means full life; a negative or non-finite carried life would start a dead hero.
    if (std::isfinite(v) && v >= 0)
        return v;
    engine::Debug::LogWarning("GameData: saved \"LifeVal\" " + std::to_string(v) + " is not a life, reading 0");
    SetLifeValue(0);
    return 0;
}

void GameData::SetLifeValue(float value)
{
    Prefs::SetFloat(SaveKeys::LifeVal, value);
    Prefs::Save();
}

int GameData::LevelExp() { return GetCount(SaveKeys::LevelExp); }
void GameData::SetLevelExp(int value) { PutInt(SaveKeys::LevelExp, value); }
int GameData::LevelDimaond() { return GetCount(SaveKeys::LevelDiamond); }
void GameData::SetLevelDimaond(int value) { PutInt(SaveKeys::LevelDiamond, value); }
int GameData::LevelCoin() { return GetCount(SaveKeys::LevelCoin); }
void GameData::SetLevelCoin(int value) { PutInt(SaveKeys::LevelCoin, value); }
int GameData::LevelTime() { return GetCount(SaveKeys::LevelTime); }
void GameData::SetLevelTime(int value) { PutInt(SaveKeys::LevelTime, value); }
int GameData::LevelDeadCount() { return GetCount(SaveKeys::LevelDeadCount); }
void GameData::SetLevelDeadCount(int value) { PutInt(SaveKeys::LevelDeadCount, value); }
int GameData::LevelSkillGetAllCount() { return GetCount(SaveKeys::LevelSkillGetAllCount); }
void GameData::SetLevelSkillGetAllCount(int value) { PutInt(SaveKeys::LevelSkillGetAllCount, value); }
// Only exactly 1 counts as a record; any other number reads as false.
bool GameData::HaveFightRecord() { return Prefs::GetInt(SaveKeys::HaveFightRecord, 0) == 1; }
void GameData::SetHaveFightRecord(bool value) { PutInt(SaveKeys::HaveFightRecord, value ? 1 : 0); }

bool GameData::IsShowLevel(LevelType type) { return Prefs::GetInt(SaveKeys::LevelTypeShown(type), 0) > 0; }

void GameData::SaveShowedLevel(LevelType type)
{
    // Air drops are passed in too but never recorded: only one supply and one wheel per run.
    if (type != LevelType::Supply && type != LevelType::Turntable)
        return;
    // Stays set until ClearLevelCount removes it, so each kind must be cleared before a new run
    // may show it again.
    PutInt(SaveKeys::LevelTypeShown(type), 1);
}

void GameData::ClearLevelCount(LevelType type) { Prefs::DeleteKey(SaveKeys::LevelTypeShown(type)); }

// --- Tutorial flags ---

#define GAMEDATA_GUIDE(name)                                                                                 \
    bool GameData::Guide_##name##_IsCompleted() { return Prefs::HasKey(SaveKeys::Guide_##name); }            \
    void GameData::SetGuide_##name##_IsCompleted(bool) { PutFlag(SaveKeys::Guide_##name); }

// Each line defines one getter and setter pair. A new flag also needs its two declarations in the
// class and a SaveKeys constant named Guide_ plus the same word.
GAMEDATA_GUIDE(TankLevel)
GAMEDATA_GUIDE(TankMerge)
GAMEDATA_GUIDE(TankUse)
GAMEDATA_GUIDE(TankGo)
GAMEDATA_GUIDE(TankFight)
GAMEDATA_GUIDE(DroneUse)
GAMEDATA_GUIDE(Turntable)
GAMEDATA_GUIDE(Military)
GAMEDATA_GUIDE(EquipUpgrade)
GAMEDATA_GUIDE(AutoMerge)

#undef GAMEDATA_GUIDE
