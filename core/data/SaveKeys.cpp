/*
 * Builds the store keys that contain an id, a chapter or a level by joining fixed text with the
 * parts. The same arguments must give the same text in each release, since a changed spelling
 * leaves the old value unread.
 */
#include "core/data/SaveKeys.h"

namespace
{
std::string N(int v) { return std::to_string(v); }
} // namespace

std::string SaveKeys::TankUnlocked(int tankId) { return N(tankId) + "_tank_unlocked"; }
std::string SaveKeys::DroneUnlocked(int droneId) { return N(droneId) + "_drone_unlocked"; }
std::string SaveKeys::TankUsedLevel(int tankId) { return "Tank_used_lv_" + N(tankId); }
std::string SaveKeys::DroneUsedLevel(int droneId) { return "Drone_used_lv_" + N(droneId); }
std::string SaveKeys::TankStoreViewed(int tankId) { return "TankStore_Viewed_" + N(tankId); }

std::string SaveKeys::MapPassed(const std::string& mapId) { return mapId + "_passed"; }
std::string SaveKeys::MapEarlyUnlock(const std::string& mapId) { return "mapearlyunlock_" + mapId; }
std::string SaveKeys::MapMaxLevel(const std::string& mapId) { return mapId + "_maxlv"; }
std::string SaveKeys::FallBox(const std::string& mapId) { return mapId + "_fallbox"; }
// The prefix keeps two sets of box ids apart: box 3 is "box_3" for a chapter and "storebox_3" for
// the store.
std::string SaveKeys::ReceivedBox(int boxId, const std::string& prefix) { return prefix + "box_" + N(boxId); }

// The key follows the text LevelTypeName returns, so changing that text orphans saved records.
std::string SaveKeys::LevelTypeShown(LevelType type) { return "LevelType_" + LevelTypeName(type); }

std::string SaveKeys::Frag(int fragmentId) { return "frag" + N(fragmentId); }

// The underscore between the numbers is needed: tank 1 level 12 and tank 11 level 2 would
// otherwise both end in "112".
std::string SaveKeys::BuyTankCount(int tankId, int level) { return "buy_tank_count_" + N(tankId) + "_" + N(level); }
std::string SaveKeys::TankPart(int tankId, const std::string& partName) { return N(tankId) + "part" + partName; }
std::string SaveKeys::Skill(int skillId) { return "skill_" + N(skillId); }
std::string SaveKeys::SkillTimes(int skillId) { return "skill_" + N(skillId) + "_times"; }

std::string SaveKeys::StoreToday(int offerId) { return "store_today_" + N(offerId); }
std::string SaveKeys::StoreCount(int offerId) { return "store_count_" + N(offerId); }
std::string SaveKeys::StoreAdsTime(int offerId) { return "storeads_time_" + N(offerId); }
std::string SaveKeys::TankNewLevel(int tankId, int level) { return N(tankId) + "_newlv_" + N(level); }
