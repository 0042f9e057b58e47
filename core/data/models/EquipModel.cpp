/*
 * Groups the part upgrade rows by tank and part, and combines them with the saved index to give
 * the current, next and last row. One key string serves both the in-memory map and Prefs, so
 * changing PartKey() would cut players off from their saved levels. CheckEquipUpgradeEnable() only
 * tests whether the price is covered; it neither deducts anything nor calls SaveTankPartLevel().
 */
#include "core/data/models/EquipModel.h"

#include <memory>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/tables/TableLoader.h"
#include "engine/store/Prefs.h"

namespace
{
std::unique_ptr<EquipModel>& Instance()
{
    static std::unique_ptr<EquipModel> instance;
    return instance;
}

int FragmentsOwned(int fragmentId) { return GameData::FragCount(fragmentId); }
} // namespace

EquipModel& EquipModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new EquipModel());
    return *instance;
}

void EquipModel::ResetInstance() { Instance().reset(); }

EquipModel::EquipModel()
{
    for (EquipVO& row : LoadTable<EquipList>().equips)
    {
        // The key must be built before the row is moved, because the move may leave equip_name
        // empty.
        std::string key = PartKey(row.tank_id, row.equip_name);
        _tankEquipKV[key].push_back(std::move(row));
    }
}

std::string EquipModel::PartKey(int tankId, const std::string& equip_name)
{
    return SaveKeys::TankPart(tankId, equip_name);
}

std::vector<EquipVO>* EquipModel::Rows(int tank_id, const std::string& equip_name)
{
    auto it = _tankEquipKV.find(PartKey(tank_id, equip_name));
    // Null also covers an empty group, so callers can use back() on a non-null result without a
    // further check.
    return it == _tankEquipKV.end() || it->second.empty() ? nullptr : &it->second;
}

const std::vector<EquipVO>* EquipModel::Rows(int tank_id, const std::string& equip_name) const
{
    auto it = _tankEquipKV.find(PartKey(tank_id, equip_name));
    return it == _tankEquipKV.end() || it->second.empty() ? nullptr : &it->second;
}

EquipVO* EquipModel::GetCurrentEquipVO(int tank_id, const std::string& equip_name)
{
    std::vector<EquipVO>* rows = Rows(tank_id, equip_name);
    int index = GetTankPartLevel(tank_id, equip_name);
    if (rows == nullptr || index < 0)
        return nullptr;
    // A saved index beyond the table, for example 7 with 5 rows, reads as the last row instead of
    // running off the end.
    if (static_cast<size_t>(index) >= rows->size())
        return &rows->back();
    return &(*rows)[index];
}

EquipVO* EquipModel::GetNextEquipVO(int tank_id, const std::string& equip_name)
{
    std::vector<EquipVO>* rows = Rows(tank_id, equip_name);
    if (rows == nullptr)
        return nullptr;
    // Any index below 0 means not upgraded yet.
    int index = GetTankPartLevel(tank_id, equip_name);
    // Not upgraded gives row 0, and index 0 gives row 1. Adding in size_t avoids int overflow for
    // a huge saved index.
    size_t next = index < 0 ? 0 : static_cast<size_t>(index) + 1;
    return next < rows->size() ? &(*rows)[next] : nullptr;
}

int EquipModel::GetTankPartLevel(int tankId, const std::string& equip_name)
{
    return engine::Prefs::GetInt(PartKey(tankId, equip_name), -1);
}

int EquipModel::GetMaxLv(int tank_id, const std::string& equip_name) const
{
    const std::vector<EquipVO>* rows = Rows(tank_id, equip_name);
    return rows == nullptr ? 1000 : static_cast<int>(rows->size());
}

EquipVO* EquipModel::GetMaxEquipVO(int tank_id, const std::string& equip_name)
{
    std::vector<EquipVO>* rows = Rows(tank_id, equip_name);
    return rows == nullptr ? nullptr : &rows->back();
}

void EquipModel::SaveTankPartLevel(int tankId, const std::string& equip_name, int level)
{
    // Stores the value as given, with no range check; the getters handle values outside the table
    // when reading.
    engine::Prefs::SetInt(PartKey(tankId, equip_name), level);
    engine::Prefs::Save();
}

bool EquipModel::CheckEquipUpgradeEnable(const EquipVO* nextEquip)
{
    // The last row is recognised by address, so nextEquip must point into this model: a copy of
    // the last row would not match. Null is accepted, so the result of GetNextEquipVO() can be
    // passed straight in.
    if (nextEquip == nullptr || nextEquip == GetMaxEquipVO(nextEquip->tank_id, nextEquip->equip_name))
        return false;
    if (FragmentsOwned(nextEquip->fragment_id) < nextEquip->cost)
        return false;
    if (GameData::Diamond() < nextEquip->diamond || GameData::Coin() < nextEquip->coin)
        return false;
    // The second fragment cost is optional: an id of 0 or below means there is none.
    return nextEquip->fragment_id2 <= 0 || FragmentsOwned(nextEquip->fragment_id2) >= nextEquip->cost2;
}
