/*
 * Checks the saved tank, drone and chapter against their tables, one after the other and
 * independently, and writes a default over each choice that matches no row. Valid choices are left
 * untouched, so a second run after a repair changes nothing.
 */
#include "core/data/models/SavedChoices.h"

#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/TankModel.h"
#include "engine/core/Debug.h"

void RepairSavedChoices()
{
    auto warn = [](const std::string& what, const std::string& saved, const std::string& now)
    { engine::Debug::LogWarning("GameData: saved " + what + " \"" + saved + "\" names no row; reading " + now); };

    TankModel& tanks = TankModel::GetInstance();
    const int tank = GameData::CurrTank();
    // With an empty table there is no first row to fall back on, and front() would be undefined,
    // so the saved value stays.
    if (!tanks.AllTanks.empty() && tanks.GetTankBasicVOById(tank) == nullptr)
    {
        warn("\"CurrTank\"", std::to_string(tank), std::to_string(tanks.AllTanks.front().id));
        GameData::SetCurrTank(tanks.AllTanks.front().id);
    }
    const int drone = GameData::CurrDrone();
    // 0 stands for no drone and is valid without a row.
    if (drone != 0 && DroneModel::GetInstance().GetDroneBasicVOById(drone) == nullptr)
    {
        warn("\"CurrDrone\"", std::to_string(drone), "0 (no drone)");
        GameData::SetCurrDrone(0);
    }
    MapModel& maps = MapModel::GetInstance();
    const std::string map = GameData::CurrMap();
    if (!maps.AllMaps.empty() && maps.GetMapById(map) == nullptr)
    {
        warn("\"CurrMap\"", map, maps.AllMaps.front().id);
        GameData::SetCurrMap(maps.AllMaps.front().id);
    }
}
