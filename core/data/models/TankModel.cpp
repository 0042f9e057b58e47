/*
 * Looks up tank rows, builds model paths from a tank's id and level, and unlocks video tanks.
 * UpdateTankUnlock compares the watched-video count with each row and, for every tank that
 * qualifies, saves first, then tells listeners and last opens the showcase.
 */
#include "core/data/models/TankModel.h"

#include <memory>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/Messenger.h"
#include "engine/core/Debug.h"
#include "platform/host/InternalSDK.h"

namespace
{
std::unique_ptr<TankModel>& Instance()
{
    static std::unique_ptr<TankModel> instance;
    return instance;
}
} // namespace

TankModel& TankModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new TankModel());
    return *instance;
}

void TankModel::ResetInstance() { Instance().reset(); }

TankModel::TankModel() : AllTanks(LoadTable<TankBasicVOList>().tanks) {}

TankBasicVO* TankModel::GetTankBasicVOById(int tankId)
{
    for (TankBasicVO& tank : AllTanks)
        if (tank.id == tankId)
            return &tank;
    return nullptr;
}

// Each stage begins at a multiple of five, so levels 4 and 5 use different models. Levels below 1
// fall into stage 1.
int TankModel::GetTankStage(int tankLv)
{
    if (tankLv < 5)
        return 1;
    if (tankLv < 10)
        return 2;
    if (tankLv < 15)
        return 3;
    return 4;
}

std::string TankModel::GetTankPrefabPath(int tankId, int tankLv)
{
    // Tank 2 at level 7 is in stage 2 and gives "HeroTank/Tank2_2".
    return "HeroTank/Tank" + std::to_string(tankId) + "_" + std::to_string(GetTankStage(tankLv));
}

std::string TankModel::GetTankShowPrefabPath(int tankId, int tankLv)
{
    return GetTankPrefabPath(tankId, tankLv) + "_Show";
}

// The member pointer lets attack and life share the same checks. Unlike GetTankBasicVOById this
// does not search, so a table with a gap in its ids would return another tank's values.
float TankModel::LastOf(int tankId, const std::vector<float> TankBasicVO::*column, const char* what) const
{
    // By position, as the tables keep ids in order from 1.
    if (tankId < 1 || static_cast<size_t>(tankId) > AllTanks.size())
    {
        engine::Debug::LogError("TankModel: no tank row at position " + std::to_string(tankId) + " for its " + what);
        return 0;
    }
    const std::vector<float>& values = AllTanks[tankId - 1].*column;
    if (values.empty())
    {
        engine::Debug::LogError("TankModel: tank " + std::to_string(tankId) + " has no " + what + " levels");
        return 0;
    }
    return values.back();
}

float TankModel::GetMaxAttack(int tankId) const { return LastOf(tankId, &TankBasicVO::attack, "attack"); }

float TankModel::GetMaxLife(int tankId) const { return LastOf(tankId, &TankBasicVO::life, "life"); }

void TankModel::UpdateTankUnlock()
{
    int watched = GameData::WatchAd();
    // By index: a listener may look the rows up again while this runs.
    for (size_t i = 0; i < AllTanks.size(); ++i)
    {
        const TankBasicVO& tank = AllTanks[i];
        if (tank.unlocktype != DroneUnlockType::VIDEO || GameData::IsTankUnlocked(tank.id) || tank.value > watched)
            continue;
        int id = tank.id;
        // Saved before the event and the popup, so both act on a tank already recorded as
        // unlocked.
        GameData::SaveTankUnlock(id);
        InternalSDK::LogEventWithName("unlocked_tank_" + std::to_string(id));
        // Listeners get a copy, so nothing they do to it reaches the table row.
        TankBasicVO row = tank;
        Messenger::DispatchEvent<TankBasicVO>(GameConst::EVENT_TANK_UNLOCKED, row);
        OpenShowcase(id);
    }
}

void TankModel::OpenShowcase(int tankId)
{
    // IsDrone keeps its default of false, which marks the request as one for a tank.
    ShowcaseRequest request;
    request.NewTankId = tankId;
    auto open = OpenShowcaseHook; // a copy: the popup may replace the hook
    if (open)
        open(request);
    else
        RecordedShowcases.push_back(request);
}
