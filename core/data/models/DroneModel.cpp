/*
 * Loads the drone tables and answers which level row, and which kind of help, belongs to a drone.
 * The constructor derives SkillType for each level row, and GetSkillTypeByDrone() relies on that.
 * Lookups by drone go through _droneLevelsKV, whose lists point into AllLevels, so that vector
 * must not be resized or reordered once a list has been built.
 */
#include "core/data/models/DroneModel.h"

#include <memory>

#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<DroneModel>& Instance()
{
    static std::unique_ptr<DroneModel> instance;
    return instance;
}

DroneSkillType SkillTypeOf(const DroneLevelVO& row)
{
    // The order sets the priority: a row with both addLife and protectedInterval above 0 counts as
    // AddLife.
    if (row.addLife > 0)
        return DroneSkillType::AddLife;
    if (row.settlementIncrease > 0)
        return DroneSkillType::SettlementIncrease;
    if (row.protectedInterval > 0)
        return DroneSkillType::ProtectedInterval;
    return DroneSkillType::None;
}
} // namespace

DroneModel& DroneModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new DroneModel());
    return *instance;
}

// Destroys the tables too, so row pointers and list references obtained earlier must not be used
// afterwards.
void DroneModel::ResetInstance() { Instance().reset(); }

DroneModel::DroneModel()
    : AllDrones(LoadTable<DroneBasicVOList>().drones), AllLevels(LoadTable<DroneLevelVOList>().levels)
{
    for (DroneLevelVO& row : AllLevels)
        row.SkillType = SkillTypeOf(row);
}

DroneBasicVO* DroneModel::GetDroneBasicVOById(int droneId)
{
    for (DroneBasicVO& drone : AllDrones)
        if (drone.id == droneId)
            return &drone;
    return nullptr;
}

const std::vector<DroneLevelVO*>& DroneModel::GetDroneLevelsById(int droneId)
{
    auto it = _droneLevelsKV.find(droneId);
    if (it != _droneLevelsKV.end())
        return it->second;
    // operator[] creates the entry even when no row matches, so a drone without rows is scanned
    // for only once. References to map values survive later insertions, which keeps returned lists
    // valid.
    std::vector<DroneLevelVO*>& rows = _droneLevelsKV[droneId];
    for (DroneLevelVO& row : AllLevels)
        if (row.droneId == droneId)
            rows.push_back(&row);
    return rows;
}

DroneLevelVO* DroneModel::GetDroneLevelVO(int droneId, int level)
{
    const std::vector<DroneLevelVO*>& rows = GetDroneLevelsById(droneId < 2 ? 1 : droneId);
    if (rows.empty())
    {
        engine::Debug::LogError("DroneModel: drone " + std::to_string(droneId) + " has no level rows");
        return nullptr;
    }
    if (level <= 0)
        return rows.front();
    // The upper limit is the row count, but the search below compares the level field. With rows
    // for levels 1, 2 and 4, level 3 finds nothing and gives null, while level 5 gives the last
    // row.
    if (static_cast<size_t>(level) > rows.size())
        return rows.back();
    for (DroneLevelVO* row : rows)
        if (row->level == level)
            return row;
    return nullptr;
}

DroneSkillType DroneModel::GetSkillTypeByDrone(int droneId)
{
    // Unlike GetDroneLevelVO(), this uses the id as given, without mapping ids below 2 to drone 1.
    for (const DroneLevelVO* row : GetDroneLevelsById(droneId))
        if (row->SkillType != DroneSkillType::None)
            return row->SkillType;
    return DroneSkillType::None;
}

std::string DroneModel::GetDronePrefabPath(int droneId) { return "Drone/Drone" + std::to_string(droneId); }

std::string DroneModel::GetDroneShowPrefabPath(int droneId) { return GetDronePrefabPath(droneId) + "_Show"; }
