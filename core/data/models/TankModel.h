#pragma once
// TankModel: the tank types of the table "tank" (per-level attack and life, how each is unlocked),
// the resource paths of their models, and the unlocking of video tanks once enough rewarded
// videos were watched. One process-wide instance, loaded on the first GetInstance().
//
//     const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(GameData::CurrTank());
//     auto path = TankModel::GetTankPrefabPath(tank->id, GameData::GetTankUsedLevel(tank->id));
#include <functional>
#include <string>
#include <vector>

#include "core/data/tables/TableLists.h"

class TankModel
{
public:
    using TankBasicVOList = TankModelLists::TankBasicVOList;

    static TankModel& GetInstance();
    // Forgets the instance; the next GetInstance() loads the tables of that moment (tests).
    static void ResetInstance();

    std::vector<TankBasicVO> AllTanks; // table order

    // The first row with that id, or none.
    TankBasicVO* GetTankBasicVOById(int tankId);

    // Model stage of a merge level: 1 up to level 4, 2 for 5 to 9, 3 for 10 to 14, 4 from 15.
    static int GetTankStage(int tankLv);
    // "HeroTank/Tank" + id + "_" + stage.
    static std::string GetTankPrefabPath(int tankId, int tankLv);
    // The same + "_Show": the garage and showcase model.
    static std::string GetTankShowPrefabPath(int tankId, int tankLv);

    // The top-level attack (life) of the row at position tankId - 1; 0, logged, when there is no
    // such row or it has no levels.
    float GetMaxAttack(int tankId) const;
    float GetMaxLife(int tankId) const;

    // Unlocks, in table order, every VIDEO tank not yet unlocked whose count GameData::WatchAd
    // has reached: saves the unlock, logs "unlocked_tank_" + id, sends "tank_unlocked" with the
    // row and opens the new-tank showcase for it. Run after every change of the video count.
    void UpdateTankUnlock();

    // --- The new-tank showcase ("UI/Game/UnlockNewTankPop") ---
    struct ShowcaseRequest
    {
        int NewTankId = 0;
        bool IsDrone = false;
        bool operator==(const ShowcaseRequest&) const = default;
    };
    static constexpr const char* kShowcaseTemplate = "UI/Game/UnlockNewTankPop";
    // Creates the popup for a request. Whoever installs it (the home shell, the battle HUD) places
    // the popup under its own screen: the table model knows no screen. Until one is installed,
    // requests are recorded in RecordedShowcases instead.
    static inline std::function<void(const ShowcaseRequest&)> OpenShowcaseHook;
    static inline std::vector<ShowcaseRequest> RecordedShowcases;

private:
    TankModel();
    float LastOf(int tankId, const std::vector<float> TankBasicVO::*column, const char* what) const;
    static void OpenShowcase(int tankId);
};
