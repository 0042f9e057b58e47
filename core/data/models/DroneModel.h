#pragma once
// DroneModel: the drones (table "drone") and their level rows (table "drone_level"), with the
// help each level gives (SkillType, derived at load). One process-wide instance, loaded on the
// first GetInstance().
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class DroneModel
{
public:
    using DroneBasicVOList = DroneModelLists::DroneBasicVOList;
    using DroneLevelVOList = DroneModelLists::DroneLevelVOList;

    static DroneModel& GetInstance();
    static void ResetInstance();

    std::vector<DroneBasicVO> AllDrones; // table order
    std::vector<DroneLevelVO> AllLevels; // table order
    // Drone id -> its level rows in table order, filled on the first request per drone.
    std::unordered_map<int, std::vector<DroneLevelVO*>> _droneLevelsKV;

    DroneBasicVO* GetDroneBasicVOById(int droneId);
    // The level rows of that drone in table order (empty for a drone without rows).
    const std::vector<DroneLevelVO*>& GetDroneLevelsById(int droneId);
    // Ids below 2 take drone 1's rows. Level 0 or below: the first row; above the row count: the
    // last row; otherwise the row of that level, or none. None (logged) when the drone has no rows.
    DroneLevelVO* GetDroneLevelVO(int droneId, int level);
    // The first help other than None among the drone's rows; None when there is none.
    DroneSkillType GetSkillTypeByDrone(int droneId);

    // "Drone/Drone" + id; the display model with "_Show" appended.
    static std::string GetDronePrefabPath(int droneId);
    static std::string GetDroneShowPrefabPath(int droneId);

private:
    DroneModel();
};
