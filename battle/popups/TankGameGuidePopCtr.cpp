/*
 * Shows a card that stops the battle while the player reads it. Start binds the close button and
 * launches the opening routine, which holds the battle, waits, fades the mask in and pops the
 * card. A tap then runs the closing animation, whose last step sets the battle going again. The
 * _closing flag and the button's raycast target together decide whether a tap counts.
 */
#include "battle/popups/TankGameGuidePopCtr.h"

#include <string>

#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "core/startup/LaunchCtr.h"
#include "core/widgets/common/PanelPop.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(TankGameGuidePopCtr);

using namespace engine;

namespace
{
// The start-up and the opening story open the card over the first battle's HUD.
const bool kLaunchShowsGuide = [] {
    // The lambda runs during static initialisation, so the hook is set without a call from
    // elsewhere; the bool exists only to make it run.
    LaunchCtr::ShowGuideHook() = [] { BattlePopups::ShowTankGuidePop(); };
    return true;
}();

constexpr float kCloseDelay = 0.1f;
constexpr float kShrinkTime = 0.4f;

void HoldBattle(bool hold)
{
    if (TankGameManager* manager = TankGameManager::Instance())
        manager->IsPlaying = !hold;
    Time::SetTimeScale(hold ? 0.0f : 1.0f);
}
} // namespace

TankGameGuidePopCtr* TankGameGuidePopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<TankGameGuidePopCtr>("TankGameGuidePopCtr", kTemplatePath, parent,
                                                       BattlePopups::Child, 0);
}

void TankGameGuidePopCtr::Start()
{
    BindClick(btnClose.get(), this, &TankGameGuidePopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<TankGameGuidePopCtr>(this)));
}

bool TankGameGuidePopCtr::CloseLive() const
{
    ButtonEffect* b = btnClose.get();
    Graphic* g = b ? b->GetComponent<Graphic>() : nullptr;
    return g && g->raycastTarget() && !_closing;
}

void TankGameGuidePopCtr::SetCloseLive(bool live)
{
    // Only the touches: the button keeps its look while the card moves.
    if (ButtonEffect* b = btnClose.get())
        if (Graphic* g = b->GetComponent<Graphic>())
            g->SetRaycastTarget(live);
}

Routine TankGameGuidePopCtr::OpenRoutine(Ref<TankGameGuidePopCtr> self)
{
    HoldBattle(true);
    PanelPop::Prepare(nullptr, self->mask.get(), self->container.get());
    self->SetCloseLive(false);
    // With the time scale at 0 a wait on the game clock would not end, so this one counts real
    // time. The card can be destroyed during a wait, hence the check of self after each.
    co_await RealSeconds(kOpenDelay);
    if (!self || self->_closing)
        co_return;
    if (Image* m = self->mask.get())
    {
        Tween fade = TweenAlpha(m, kMaskAlpha, kMaskFade).Unscaled();
        co_await WaitTween(fade);
    }
    if (!self || self->_closing)
        co_return;
    PanelPop::Play(self->container.get(), true);
    self->SetCloseLive(true);
}

void TankGameGuidePopCtr::OnClickClose()
{
    if (_closing || !CloseLive())
        return;
    _closing = true;
    StartCoroutine(CloseAnim(Ref<TankGameGuidePopCtr>(this)));
}

Routine TankGameGuidePopCtr::CloseAnim(Ref<TankGameGuidePopCtr> self)
{
    self->SetCloseLive(false);
    if (RectTransform* c = self->container.get())
    {
        // The button is live as soon as the card starts to pop, so a tween may still be running on
        // the container; it must not work against the shrink.
        KillTweensOf(c);
        Tween shrink = TweenScale(c, 0.0f, kShrinkTime).Delay(kCloseDelay).Ease(Ease::InBack).Unscaled();
        co_await WaitTween(shrink);
    }
    if (!self)
        co_return;
    if (Image* m = self->mask.get())
    {
        KillTweensOf(m);
        Tween fade = TweenAlpha(m, 0.0f, kMaskFade).Unscaled();
        co_await WaitTween(fade);
    }
    if (!self)
        co_return;
    Destroy(self->gameObject());
    // Comes last: the shrink takes 0.1 + 0.4 s and the mask 0.15 s, so the battle moves again
    // about 0.65 s after the tap.
    HoldBattle(false);
}
