/*
 * Opens the offline-earnings popup, pays its coins a single time and closes it. Start runs
 * OpenRoutine, which prepares the panel, waits for it to begin popping and then lets Showed hook
 * up the two buttons. OnVideo and OnCollect differ only in the rate they set: both go through
 * Collect, which pays, and then CloseAnim, which destroys the popup and calls OnClosedAction.
 * _paid is the latch between the two ways to pay, while _videoLive and _collectLive say which
 * button may act at the moment.
 */
#include "home/merge/OfflineCoinPopCtr.h"

#include <limits>

#include "core/data/GameData.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "home/shell/SmallPopAnim.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(OfflineCoinPopCtr);

using namespace engine;

namespace
{
int64_t SaturatingMul(int64_t a, int64_t b)
{
    // A product outside the int64 range becomes the largest value instead of wrapping round: 4e18
    // x 3 would be 1.2e19, past the limit of about 9.2e18.
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<int64_t>::max();
    return product;
}

CanvasGroup* GroupOf(ButtonEffect* b) { return b ? b->gameObject()->GetComponent<CanvasGroup>() : nullptr; }
} // namespace

void OfflineCoinPopCtr::Start() { StartCoroutine(OpenRoutine(Ref<OfflineCoinPopCtr>(this))); }

void OfflineCoinPopCtr::SetCollectTouchable(bool on)
{
    _collectLive = on;
    if (CanvasGroup* group = GroupOf(btnCollect.get()))
        group->SetBlocksRaycasts(on);
}

Routine OfflineCoinPopCtr::OpenRoutine(Ref<OfflineCoinPopCtr> self)
{
    OfflineCoinPopCtr* me = self.get();
    HomeUICtr::offlinePopShowed = true;
    me->_videoLive = false;
    me->SetCollectTouchable(false);
    // Starts the button invisible, so that the fade in Showed has zero to rise from.
    if (CanvasGroup* group = GroupOf(me->btnCollect.get()))
        group->SetAlpha(0);
    if (Text* coin = me->txtCoin.get())
        coin->SetText(GameUtil::ToShort(me->RewardCoin));
    SmallPopAnim anim;
    anim.mask = me->mask;
    anim.container = me->container;
    anim.waitForPanel = false;
    anim.Prepare();
    // SmallPopAnim::Open returns as the panel starts to pop.
    co_await SmallPopAnim::Open(anim);
    // The popup can be destroyed during the wait, so the raw pointer is fetched again from the Ref
    // before use.
    if (!(me = self.get()))
        co_return;
    me->Showed();
    InternalSDK::LogEventWithName("view_showpop_offlinecoin");
}

void OfflineCoinPopCtr::Showed()
{
    // Collect is public and may have paid before the panel opened; the buttons then stay unbound.
    if (_paid)
        return;
    _videoLive = true;
    if (ButtonEffect* v = btnVideo.get())
        v->onClick.Add([self = Ref<OfflineCoinPopCtr>(this)] {
            if (OfflineCoinPopCtr* me = self.get())
                me->OnVideo();
        });
    if (CanvasGroup* group = GroupOf(btnCollect.get()))
    {
        Ref<OfflineCoinPopCtr> self(this);
        // The click handler is added only when the fade ends, and not at all if the video has paid
        // by then.
        TweenAlpha(group, 0.5f, kCollectFade).Delay(kCollectDelay).SetTarget(group).OnComplete([self] {
            OfflineCoinPopCtr* me = self.get();
            if (!me || me->_paid)
                return;
            me->SetCollectTouchable(true);
            if (ButtonEffect* c = me->btnCollect.get())
                c->onClick.Add([self] {
                    if (OfflineCoinPopCtr* m = self.get())
                        m->OnCollect();
                });
        });
    }
}

void OfflineCoinPopCtr::OnVideo()
{
    if (_paid || !_videoLive)
        return;
    Ref<OfflineCoinPopCtr> self(this);
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_paid; },
                         .onGranted =
                             [self] {
                                 OfflineCoinPopCtr* me = self.get();
                                 // The rate has to be set before Collect, which multiplies by it:
                                 // 500 coins at rate 3 pay 1500.
                                 me->rate = kVideoRate;
                                 me->Collect();
                                 me->StartCoroutine(CloseAnim(self));
                             },
                         .successEvent = "video_offlinedouble_success"});
}

void OfflineCoinPopCtr::OnCollect()
{
    if (_paid || !_collectLive)
        return;
    rate = 1;
    Collect();
    StartCoroutine(CloseAnim(Ref<OfflineCoinPopCtr>(this)));
}

void OfflineCoinPopCtr::Collect()
{
    if (_paid)
        return;
    _paid = true;
    const int64_t amount = SaturatingMul(RewardCoin, rate);
    if (Text* coin = txtCoin.get())
        coin->SetText(GameUtil::ToShort(amount));
    GameData::AddCoin(amount);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();
    if (Particle2DQrix* fx = goldParticle.get())
    {
        // Moved to the popup's root, the burst is not shrunk along with the container in
        // CloseAnim.
        fx->transform()->SetParent(transform(), true);
        fx->ResetParticle();
        fx->Play();
    }
    AudioManager::Instance()->PlaySoundEffect("Audio/aud_pickcoin");
}

Routine OfflineCoinPopCtr::CloseAnim(Ref<OfflineCoinPopCtr> self)
{
    OfflineCoinPopCtr* me = self.get();
    me->_videoLive = false;
    me->SetCollectTouchable(false);
    if (RectTransform* c = me->container.get())
    {
        // Stops a tween still running on the container, which would fight the shrink over its
        // scale.
        KillTweensOf(c);
        co_await WaitTween(TweenScale(c, 0.0f, 0.35f).Delay(0.55f).Ease(Ease::InBack));
    }
    if (!(me = self.get()))
        co_return;
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0.0f, 0.15f));
    if (!(me = self.get()))
        co_return;
    // The coin burst plays on after the popup is gone.
    if (Particle2DQrix* fx = me->goldParticle.get())
        if (HomeUICtr* home = HomeUICtr::Instance())
            fx->transform()->SetParent(home->transform(), true);
    PluginManager::Instance()->RemoveBanner();
    // Copied out first, so the call after Destroy does not depend on the popup's own member.
    std::function<void()> next = me->OnClosedAction;
    Destroy(me->gameObject());
    if (next)
        next();
}
