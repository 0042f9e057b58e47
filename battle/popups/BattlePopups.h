#pragma once
// BattlePopups: where the battle's popups are put. Each popup lives under the battle HUD's root
// ("/Canvas" of the battle scene) and is made from its template there; the openers below are the
// ones the battle manager and the other popups call.
#include <functional>

#include "engine/core/GameObject.h"

class AirDropPopCtr;
class SupplyStationPopCtr;
class TankGameGuidePopCtr;
class TankPausePopCtr;
class TankRevivePopCtr;
class TankOverPopCtr;
class TankSkillPopCtr;
class TurntablePopCtr;
class UnlockNewTankPopCtr;

class BattlePopups
{
public:
    static constexpr const char* kHudPath = "/Canvas";
    static constexpr const char* kDeadInfoKeys[] = {"gamedead_info1", "gamedead_info2", "gamedead_info3"};

    enum Placement
    {
        Child,     // scale 1 at (0, 0, z) with the template's own anchors
        Stretched, // the same, stretched over the parent (anchors 0 to 1, offsets 0)
    };

    BattlePopups() = delete;

    // The HUD's root, or null (logged).
    static engine::Transform* HudRoot();
    // A copy of the template placed under parent; null (logged) when either is missing.
    static engine::GameObject* Place(const char* templatePath, engine::Transform* parent, Placement placement,
                                     float z);
    // Place, then the popup's own component T on the copy; null (logged, the copy destroyed) when the
    // template lacks it, so no caller drives a popup without its controller. type names T in the log.
    template <class T>
    static T* PlacePop(const char* type, const char* templatePath, engine::Transform* parent,
                       Placement placement, float z)
    {
        engine::GameObject* go = Place(templatePath, parent, placement, z);
        T* pop = go ? go->template GetComponent<T>() : nullptr;
        if (go && !pop)
            DropWithout(go, type, templatePath);
        return pop;
    }

    // The skill choice of a level-up.
    static TankSkillPopCtr* ShowSkillSelectPop();
    // The pause popup.
    static TankPausePopCtr* ShowPausePop();
    // The first battle's how-to-play card.
    static TankGameGuidePopCtr* ShowTankGuidePop();
    // The revive offer of the run's first death.
    static TankRevivePopCtr* ShowRevivePop(std::function<void(bool)> onCallback);
    // The run's end; a loss first shows one of the death tips.
    static TankOverPopCtr* ShowOverPop(bool isPass);
    // The showcase of a tank the run unlocked.
    static UnlockNewTankPopCtr* ShowUnlockNewTankPop(int tankId);
    // The supply station's shop and the air drop's offer: the hidden popup of an earlier visit
    // shown again as it was, else a new one.
    static SupplyStationPopCtr* ShowSupplyStationPop();
    static AirDropPopCtr* ShowDropAirBox();
    // The lucky wheel between two levels; onClosed hands the run back.
    static TurntablePopCtr* ShowTurntablePop(std::function<void()> onClosed);

private:
    static void DropWithout(engine::GameObject* go, const char* type, const char* templatePath);
};
