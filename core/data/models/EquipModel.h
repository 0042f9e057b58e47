#pragma once
// EquipModel: the five upgradeable parts of every tank (table "equip") and the saved level of
// each part. A part's rows are grouped under its key, tank id + "part" + part name ("3part炮弹"):
// row i is what the part gives after i + 1 upgrades and its costs are the price of that upgrade.
// The same key saves the index of the part's current row; -1 (the default) means not upgraded.
// One process-wide instance, loaded on the first GetInstance().
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class EquipModel
{
public:
    using EquipList = EquipModelLists::EquipList;

    static EquipModel& GetInstance();
    static void ResetInstance();

    // Part key -> that part's rows in table order.
    std::unordered_map<std::string, std::vector<EquipVO>> _tankEquipKV;

    static std::string PartKey(int tankId, const std::string& equip_name);

    // None when the part has no rows or is not upgraded; the row at the saved index, the last
    // row when the index is past the end.
    EquipVO* GetCurrentEquipVO(int tank_id, const std::string& equip_name);
    // The row after the current one (row 0 when not upgraded); none when the part has no rows or
    // is at its last row.
    EquipVO* GetNextEquipVO(int tank_id, const std::string& equip_name);
    // The saved index, -1 when none.
    static int GetTankPartLevel(int tankId, const std::string& equip_name);
    // Number of rows of the part; 1000 when it has none.
    int GetMaxLv(int tank_id, const std::string& equip_name) const;
    // The part's last row; none when it has no rows.
    EquipVO* GetMaxEquipVO(int tank_id, const std::string& equip_name);
    // Stores the index and flushes.
    static void SaveTankPartLevel(int tankId, const std::string& equip_name, int level);

    // Whether the upgrade to nextEquip (a row of this model) can be paid now: never for none or
    // for the part's last row; otherwise the fragments, diamonds and coins must all cover it.
    bool CheckEquipUpgradeEnable(const EquipVO* nextEquip);

private:
    EquipModel();
    std::vector<EquipVO>* Rows(int tank_id, const std::string& equip_name);
    const std::vector<EquipVO>* Rows(int tank_id, const std::string& equip_name) const;
};
