/*
 * Counts down while the player chooses between a rewarded video and declining, then closes and
 * reports the result. OpenRoutine prepares the hidden panel and fades in the mask and then the
 * panel, after which Showed makes the buttons work and starts Tick. The granted video, the decline
 * and the end of the countdown meet in StartClose, which lets the first of them run CloseAnim. The
 * outcome travels in _flag, read at the very end for the callback.
 */
#include "battle/popups/TankRevivePopCtr.h"

#include <string>
#include <utility>

#include "battle/popups/BattlePopups.h"
#include "core/data/GameData.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankRevivePopCtr);

using namespace engine;

TankRevivePopCtr* TankRevivePopCtr::Open(Transform* parent, std::function<void(bool)> onCallback)
{
    auto* pop = BattlePopups::PlacePop<TankRevivePopCtr>("TankRevivePopCtr", kTemplatePath, parent,
                                                         BattlePopups::Stretched, 0);
    if (!pop)
        return nullptr;
    pop->OnCallback = std::move(onCallback);
    return pop;
}

void TankRevivePopCtr::Start() { StartCoroutine(OpenRoutine(Ref<TankRevivePopCtr>(this))); }

void TankRevivePopCtr::SetButtonsLive(bool live)
{
    for (Image* b : {btnYes.get(), btnNo.get()})
        if (b)
            b->SetRaycastTarget(live);
}

// Uses self unchecked up to the first wait and looks it up again after it. The mask waits 0.6 s
// and fades for 0.15 s, then the panel fades for 0.2 s, so with both present the countdown is
// armed about 0.95 s after opening.
Routine TankRevivePopCtr::OpenRoutine(Ref<TankRevivePopCtr> self)
{
    TankRevivePopCtr* me = self.get();
    // No banner while the player is still learning to merge.
    if (GameData::Guide_TankMerge_IsCompleted())
        PluginManager::Instance()->ShowBanner();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    me->SetButtonsLive(false);
    if (Image* m = me->mask.get())
    {
        Color c = m->color();
        c.a = 0;
        m->SetColor(c);
    }
    if (RectTransform* panel = me->container.get())
    {
        // Fading needs a CanvasGroup, so one is added if the panel lacks it; _group keeps it for
        // CloseAnim.
        CanvasGroup* group = panel->gameObject()->GetComponent<CanvasGroup>();
        if (!group)
            group = panel->gameObject()->AddComponent<CanvasGroup>();
        group->SetAlpha(0);
        me->_group = Ref<CanvasGroup>(group);
    }
    if (Text* info = me->txtInfo.get())
        info->SetText(std::to_string(me->_tick));
    // Level 10 still takes the first text, level 11 the second.
    if (Text* des = me->txtDes.get())
        des->SetText(LocalizationModel::GetInstance().GetValue(TankLevelModel::CurrLv() > 10 ? "revive_des11_20"
                                                                                             : "revive_des1_10"));

    if (Image* m = me->mask.get())
    {
        Tween fade = TweenAlpha(m, kMaskAlpha, kMaskFade).Delay(kMaskDelay).SetTarget(m);
        co_await fade;
    }
    me = self.get();
    if (!me || me->_closing)
        co_return;
    InternalSDK::LogEventWithName("view_showpop_tankrevive");
    if (CanvasGroup* group = me->_group.get())
    {
        Ref<TankRevivePopCtr> owner = self;
        TweenAlpha(group, 1, kPanelFade).SetTarget(group).OnComplete(
            [owner]
            {
                if (TankRevivePopCtr* p = owner.get())
                    p->Showed();
            });
    }
    else
        me->Showed();
}

void TankRevivePopCtr::Showed()
{
    if (_closing)
        return;
    if (GameObject* b = block.get())
        b->SetActive(false);
    SetButtonsLive(true);
    // _bound makes the binding happen once, however often Showed is called.
    if (!_bound)
    {
        _bound = true;
        if (btnYes)
            BindClick(btnYes->gameObject()->GetComponent<ButtonEffect>(), this, &TankRevivePopCtr::OnClickVideo);
        if (btnNo)
            BindClick(btnNo->gameObject()->GetComponent<ButtonEffect>(), this, &TankRevivePopCtr::OnClickNo);
    }
    Invoke(kTickKey, [this] { Tick(); }, kFirstTick);
    // Linear over the same 8 seconds as the count, so the fill falls evenly alongside the number.
    if (Image* count = imgCount.get())
        TweenFillAmount(count, 0, static_cast<float>(_tick)).Ease(Ease::Linear).SetTarget(count);
}

void TankRevivePopCtr::Tick()
{
    // The test uses the value from before the decrement: t = 1 shows 0 and schedules one more
    // call, while t = 0 leaves _tick at -1, which is not shown, and closes. Starting from 8, that
    // makes nine calls.
    int t = _tick;
    _tick = t - 1;
    if (t != 0)
    {
        if (Text* info = txtInfo.get())
            info->SetText(std::to_string(_tick));
        Invoke(kTickKey, [this] { Tick(); }, 1.0f);
        return;
    }
    SetButtonsLive(false);
    StartClose();
}

void TankRevivePopCtr::OnClickVideo()
{
    if (_closing)
        return;
    Ref<TankRevivePopCtr> self(this);
    // A video paid after closing has begun still counts and still revives, as long as the popup
    // has not called back yet.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return static_cast<bool>(self); },
                         .onGranted =
                             [self]
                         {
                             // When closing is already under way, StartClose returns at once and
                             // the running CloseAnim picks up _flag at its end.
                             TankRevivePopCtr* p = self.get();
                             p->SetButtonsLive(false);
                             p->_flag = true;
                             p->StartClose();
                         },
                         .successEvent = "video_revive_success",
                         .successParams =
                             []
                         {
                             // Given as a function, so the death count is read when it is called
                             // rather than when the video is requested.
                             return InternalSDK::EventValues{
                                 {"revive_count", std::to_string(GameData::LevelDeadCount())}};
                         }});
}

void TankRevivePopCtr::OnClickNo()
{
    if (_closing)
        return;
    SetButtonsLive(false);
    StartClose();
}

void TankRevivePopCtr::StartClose()
{
    if (_closing)
        return;
    // Set before the coroutine starts, so the timeout, a click and a late reward cannot start two
    // closing animations.
    _closing = true;
    StartCoroutine(CloseAnim(Ref<TankRevivePopCtr>(this)));
}

Routine TankRevivePopCtr::CloseAnim(Ref<TankRevivePopCtr> self)
{
    TankRevivePopCtr* me = self.get();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    // Each Tick schedules the next, so cancelling the pending one ends the countdown and the
    // number stays put while the panel fades.
    me->CancelInvoke(kTickKey);
    if (CanvasGroup* group = me->_group.get())
    {
        // The panel may still be fading in: that fade gives way.
        KillTweensOf(group);
        Tween out = TweenAlpha(group, 0, 0.25f).Ease(Ease::InBack).SetTarget(group);
        co_await out;
    }
    me = self.get();
    if (!me)
        co_return;
    // The panel takes 0.25 s and the mask 0.12 s, one after the other. If the popup is destroyed
    // during either wait, the routine ends without calling back.
    if (Image* m = me->mask.get())
    {
        KillTweensOf(m);
        Tween out = TweenAlpha(m, 0, 0.12f).SetTarget(m);
        co_await out;
    }
    me = self.get();
    if (!me)
        co_return;
    // The lines below still read OnCallback and _flag, so they count on Destroy leaving the object
    // alive for the rest of this call.
    Destroy(me->gameObject());
    PluginManager::Instance()->RemoveBanner();
    if (me->OnCallback)
    {
        // Moved out and cleared before the call, so it cannot run a second time and nothing the
        // callback does to the popup can touch the function being run.
        std::function<void(bool)> cb = std::move(me->OnCallback);
        me->OnCallback = nullptr;
        cb(me->_flag);
    }
}
