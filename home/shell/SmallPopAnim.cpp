/*
 * Plays a popup's way in and way out as coroutines over its block, mask and panel. Prepare sets
 * the first frame and has to run before Open, which animates from whatever state it finds. Both
 * routines hold the settings by value and fetch each part from its Ref when it is needed, since a
 * part may be destroyed during a wait.
 */
#include "home/shell/SmallPopAnim.h"

#include "core/widgets/common/PanelPop.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"

using namespace engine;

void SmallPopAnim::Prepare() const
{
    PanelPop::Prepare(block.get(), mask.get(), container.get());
}

Sequence SmallPopAnim::PlayPanelPop() const
{
    return PanelPop::Play(container.get(), unscaled);
}

Routine SmallPopAnim::Open(SmallPopAnim anim)
{
    if (anim.banner)
        PluginManager::Instance()->ShowBanner();
    if (Image* m = anim.mask.get())
    {
        Tween fade = TweenAlpha(m, anim.maskAlpha, anim.maskFade).Unscaled(anim.unscaled);
        co_await WaitTween(fade);
    }
    Sequence pop = anim.PlayPanelPop();
    if (anim.waitForPanel)
        co_await WaitTween(pop);
    if (GameObject* b = anim.block.get())
        b->SetActive(false);
}

Routine SmallPopAnim::Close(SmallPopAnim anim, Ref<GameObject> root)
{
    if (GameObject* b = anim.block.get())
        b->SetActive(true);
    // Whatever the opening still runs would fight the way out.
    if (Image* m = anim.mask.get())
        KillTweensOf(m);
    // With the defaults the way out takes 0.1 + 0.4 + 0.15 = 0.65 s before the root goes; a
    // missing panel or mask drops its share of the wait.
    if (RectTransform* c = anim.container.get())
    {
        KillTweensOf(c);
        Tween shrink = TweenScale(c, 0.0f, kCloseDuration)
                           .Delay(kCloseDelay)
                           .Ease(engine::Ease::InBack)
                           .Unscaled(anim.unscaled);
        co_await WaitTween(shrink);
    }
    if (Image* m = anim.mask.get())
    {
        Tween fade = TweenAlpha(m, 0.0f, anim.maskFade).Unscaled(anim.unscaled);
        co_await WaitTween(fade);
    }
    if (GameObject* go = root.get())
        Destroy(go);
    if (anim.banner)
        PluginManager::Instance()->RemoveBanner();
}
