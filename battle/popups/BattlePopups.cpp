/*
 * Puts popup templates under the battle HUD's root and offers one opener per popup. An opener
 * looks up the root and passes it to the popup's own Open; the air drop's Open comes back here
 * through PlacePop, which uses Place and checks for the controller. A missing root travels down
 * that path as a null parent and ends as a null popup. The two offer popups are looked up by
 * instance first and reused.
 */
#include "battle/popups/BattlePopups.h"

#include <string>
#include <utility>

#include "battle/popups/AirDropPopCtr.h"
#include "battle/popups/SupplyStationPopCtr.h"
#include "battle/popups/TankGameGuidePopCtr.h"
#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankPausePopCtr.h"
#include "battle/popups/TankRevivePopCtr.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "battle/popups/TurntablePopCtr.h"
#include "battle/popups/UnlockNewTankPopCtr.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

Transform* BattlePopups::HudRoot()
{
    GameObject* hud = GameObject::Find(kHudPath);
    if (!hud)
    {
        Debug::LogError(std::string("BattlePopups: no scene object ") + kHudPath);
        return nullptr;
    }
    return hud->transform();
}

void BattlePopups::DropWithout(GameObject* go, const char* type, const char* templatePath)
{
    // PlacePop calls this for a copy that lacks its controller; the copy is already in the scene
    // by then, so it has to be destroyed as well as logged.
    Debug::LogError(std::string(type) + ": template without " + type + " " + templatePath);
    Destroy(go);
}

GameObject* BattlePopups::Place(const char* templatePath, Transform* parent, Placement placement, float z)
{
    // No log at this point: HudRoot has already reported a root it could not find.
    if (!parent)
        return nullptr;
    GameObject* prefab = Resources::Load<GameObject>(templatePath);
    if (!prefab)
    {
        Debug::LogError(std::string("BattlePopups: missing template ") + templatePath);
        return nullptr;
    }
    GameObject* go = Instantiate(prefab, parent, false);
    Transform* t = go->transform();
    t->SetLocalScale(Vector3::one());
    t->SetLocalPosition({0, 0, z});
    // Anchors come before offsets because offsets are measured from the anchors; zero offsets on
    // anchors 0 to 1 make the rect match its parent. A root that is not a RectTransform keeps just
    // the scale and position.
    if (auto* rt = dynamic_cast<RectTransform*>(t); rt && placement == Stretched)
    {
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    return go;
}

TankSkillPopCtr* BattlePopups::ShowSkillSelectPop() { return TankSkillPopCtr::Open(HudRoot()); }

TankPausePopCtr* BattlePopups::ShowPausePop() { return TankPausePopCtr::Open(HudRoot()); }

TankGameGuidePopCtr* BattlePopups::ShowTankGuidePop() { return TankGameGuidePopCtr::Open(HudRoot()); }

TankRevivePopCtr* BattlePopups::ShowRevivePop(std::function<void(bool)> onCallback)
{
    return TankRevivePopCtr::Open(HudRoot(), std::move(onCallback));
}

TankOverPopCtr* BattlePopups::ShowOverPop(bool isPass)
{
    if (!isPass)
    {
        LocalizationModel& loc = LocalizationModel::GetInstance();
        // The pick indexes kDeadInfoKeys, which has three entries, so it has to stay within 0 to
        // 2; adding a key means changing the bound here as well.
        int pick = Random::Range(0, 3);
        GameTipCtr::Show(loc.GetValue(kDeadInfoKeys[pick]), 0, 300);
    }
    return TankOverPopCtr::Open(HudRoot());
}

UnlockNewTankPopCtr* BattlePopups::ShowUnlockNewTankPop(int tankId)
{
    return UnlockNewTankPopCtr::Open(HudRoot(), tankId);
}

SupplyStationPopCtr* BattlePopups::ShowSupplyStationPop()
{
    // An instance may be hidden, on screen or still closing. Show acts on the hidden one alone,
    // yet the instance is returned in all three cases.
    if (SupplyStationPopCtr* pop = SupplyStationPopCtr::Instance())
    {
        pop->Show();
        return pop;
    }
    return SupplyStationPopCtr::Open(HudRoot());
}

AirDropPopCtr* BattlePopups::ShowDropAirBox()
{
    if (AirDropPopCtr* pop = AirDropPopCtr::Instance())
    {
        pop->Show();
        return pop;
    }
    return AirDropPopCtr::Open(HudRoot());
}

TurntablePopCtr* BattlePopups::ShowTurntablePop(std::function<void()> onClosed)
{
    return TurntablePopCtr::Open(HudRoot(), std::move(onClosed));
}
