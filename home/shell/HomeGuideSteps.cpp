// The home tutorial's steps, run by the home screen and the screens it leads through: buy tanks and
// merge two of them, use the merged tank, go to battle; later and on their own, the drone garage
// and the auto-merge button. Each step is done once its "Guide_*" flag is saved and is never shown
// again; a step left open is taken up again at the next start of the home screen.
#include <string>

#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "home/merge/AutoMergePopCtr.h"
#include "home/merge/MergeCellCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

using namespace engine;

namespace
{
// The centre of the board: the merge and use hints open the hole on it.
const Vector2 kBoardHole{430, 430};
// The use hint's hand ends a little above the tank model's origin (world units).
constexpr float kTankLift = 0.6f;
constexpr float kGoPulse = 1.2f;
constexpr float kGoPulseTime = 0.5f;

std::string Say(const char* key) { return LocalizationModel::GetInstance().GetValue(key); }

RectTransform* RectOf(Transform* t) { return dynamic_cast<RectTransform*>(t); }

RectTransform* FindRect(Transform* root, const std::string& name)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i)
    {
        Transform* c = root->GetChild(i);
        if (c->gameObject()->name == name)
            return RectOf(c);
        if (RectTransform* found = FindRect(c, name))
            return found;
    }
    return nullptr;
}

Vector3 BgWorld(MergeCellCtr* cell)
{
    if (!cell)
        return Vector3::zero();
    if (Image* bg = cell->Bg.get())
        return bg->transform()->position();
    return cell->transform()->position();
}

// A button hint: the hole on target, the tapping hand and the speech.
void PointAt(HomeGuideLayerCtr* layer, RectTransform* target, const Vector2& offset, const Vector2& expand,
             bool above, const char* key)
{
    if (!layer || !target)
        return;
    layer->MoveToTransform(target, offset, expand);
    layer->ShowClickEffect();
    layer->ShowDialog(above, Say(key), nullptr, 0);
}
} // namespace

HomeGuideLayerCtr* HomeUICtr::GuideLayer() const { return guideLayerCtr.get(); }

void HomeUICtr::Guide()
{
    handOvers.push_back("Guide");
    if (GameData::Guide_TankMerge_IsCompleted())
    {
        if (GameData::Guide_TankUse_IsCompleted())
            GuideGo();
        else
            GuideTankUse();
        return;
    }
    // The first tank must be affordable, whatever the new player holds.
    const std::vector<MergeVO>& rows = MergeModel::GetInstance().AllMerges;
    if (!rows.empty() && GameData::Coin() < rows[0].coin)
    {
        GameData::SetCoin(rows[0].coin);
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShowCoin();
    }
    GuideMerge();
}

void HomeUICtr::GuideMerge()
{
    handOvers.push_back("GuideMerge");
    HomeGuideLayerCtr* layer = GuideLayer();
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!layer || !board)
        return;
    if (board->GetTanksCountInMerge() == 0)
    {
        PointAt(layer, FindRect(board->transform(), "BtnTankStore"), Vector2(0, 12), Vector2(0, 30), true, "guide_1");
        return;
    }
    const std::vector<MergeCellCtr*> pair = board->GetMergeTanks();
    if (pair.size() < 2)
    {
        PointAt(layer, board->btnBuyTank.get(), Vector2(0, 15), Vector2(0, 40), true, "guide_buytank_bybtn");
        return;
    }
    layer->MoveTo(BgWorld(board->GetCenterTank()), kBoardHole, Vector2::zero(), Vector2::zero());
    layer->ShowMoveEffect(BgWorld(pair[0]), BgWorld(pair[1]));
    layer->ShowDialog(false, Say("guide_buytank_merge"), nullptr, 0);
}

void HomeUICtr::UpdateMergeMoveHand()
{
    handOvers.push_back("UpdateMergeMoveHand");
    HomeGuideLayerCtr* layer = GuideLayer();
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!layer || !board)
        return;
    const std::vector<MergeCellCtr*> pair = board->GetMergeTanks();
    if (pair.size() == 2)
        layer->ShowMoveEffect(BgWorld(pair[0]), BgWorld(pair[1]));
}

void HomeUICtr::GuideTankUse()
{
    handOvers.push_back("GuideTankUse");
    if (GameData::Guide_TankUse_IsCompleted())
        return;
    HomeGuideLayerCtr* layer = GuideLayer();
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!layer || !board)
        return;
    layer->MoveTo(BgWorld(board->GetCenterTank()), kBoardHole, Vector2::zero(), Vector2::zero());
    UpdateTankUseMoveHand();
    layer->ShowDialog(false, Say("guide_usetank"), nullptr, 0);
}

void HomeUICtr::UpdateTankUseMoveHand()
{
    handOvers.push_back("UpdateTankUseMoveHand");
    HomeGuideLayerCtr* layer = GuideLayer();
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!layer || !board)
        return;
    Vector3 tank = homeTank ? homeTank->transform()->position() : Vector3::zero();
    layer->ShowMoveEffect(BgWorld(board->GetMaxLevelTank()), tank + Vector3(0, kTankLift, 0));
}

void HomeUICtr::Next()
{
    handOvers.push_back("Next");
    Ref<HomeUICtr> self(this);
    if (HomeGuideLayerCtr* layer = GuideLayer())
        layer->Hide(0.1f, [self] {
            if (HomeUICtr* home = self.get())
                home->ShowDailyRewardsPop();
        });
    else
        ShowDailyRewardsPop();
    GuideGo();
}

void HomeUICtr::GuideTankUsed() { Next(); }

void HomeUICtr::GuideGo()
{
    handOvers.push_back("GuideGo");
    if (!GameData::Guide_TankMerge_IsCompleted() || !GameData::Guide_TankUse_IsCompleted() ||
        GameData::Guide_TankGo_IsCompleted())
        return;
    // The pulse lasts as long as the home screen: the go step ends only in chapter selection.
    if (RectTransform* use = btnTankUse.get())
        TweenScale(use, kGoPulse, kGoPulseTime).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    InternalSDK::LogEventWithName("guide_over");
}

void HomeUICtr::GuideDrone()
{
    handOvers.push_back("GuideDrone");
    if (GameData::Guide_DroneUse_IsCompleted() || !GameData::IsMapPassed("Desert"))
        return;
    if (GameData::CurrDrone() > 0)
    {
        // A drone already in use needs no hint.
        GameData::SetGuide_DroneUse_IsCompleted(true);
        return;
    }
    RectTransform* btn = RectOf(transform()->Find("MergeView/BtnDroneStore"));
    PointAt(GuideLayer(), btn, Vector2(0, 15), Vector2(0, 40), true, "guide_unlock_dronefun");
}

void HomeUICtr::GuideAutoMerge()
{
    handOvers.push_back("GuideAutoMerge");
    if (GameData::Guide_AutoMerge_IsCompleted())
        return;
    MergeViewCtr* board = MergeViewCtr::Instance();
    HomeGuideLayerCtr* layer = GuideLayer();
    if (!board || !layer || !board->btnAutoMerge)
        return;
    PointAt(layer, board->btnAutoMerge.get(), Vector2::zero(), Vector2::zero(), false, "guide_automerge");
    // An auto-merge panel opened now is the tutorial's free grant.
    AutoMergePopCtr::isGuide = true;
}

void HomeUICtr::HideGuideLayer(float delay)
{
    handOvers.push_back("HideGuideLayer");
    if (HomeGuideLayerCtr* layer = GuideLayer())
        layer->Hide(delay, nullptr);
}

void HomeUICtr::HideGuideHand()
{
    handOvers.push_back("HideGuideHand");
    if (HomeGuideLayerCtr* layer = GuideLayer())
        layer->HideHand();
}

void HomeUICtr::GuideDisableShow()
{
    handOvers.push_back("GuideDisableShow");
    if (HomeGuideLayerCtr* layer = GuideLayer())
        layer->DisableShow();
}

void HomeUICtr::GuideHighlight(Transform* target, Vector2 offset, Vector2 expansion)
{
    handOvers.push_back("GuideHighlight " + (target ? target->gameObject()->name : std::string("none")));
    HomeGuideLayerCtr* layer = GuideLayer();
    RectTransform* rect = RectOf(target);
    if (!layer || !rect)
        return;
    layer->MoveToTransform(rect, offset, expansion);
    layer->ShowClickEffect();
}

bool HomeUICtr::IsGuideLayerActive() const
{
    HomeGuideLayerCtr* layer = GuideLayer();
    return layer && layer->gameObject()->activeSelf();
}

void HomeUICtr::GuidePointAt(Transform* target, const std::string& dialogKey)
{
    std::string entry = "GuidePointAt " + (target ? target->gameObject()->name : std::string("none"));
    if (!dialogKey.empty())
        entry += " " + dialogKey;
    handOvers.push_back(entry);
    HomeGuideLayerCtr* layer = GuideLayer();
    RectTransform* rect = RectOf(target);
    if (!layer || !rect)
        return;
    layer->MoveToTransform(rect, Vector2::zero(), Vector2::zero());
    layer->ShowClickEffect();
    if (!dialogKey.empty())
        layer->ShowDialog(false, LocalizationModel::GetInstance().GetValue(dialogKey), nullptr, 0);
}
