/*
 * Holds the opening, reopening, closing and card filling that the offer popups share, with no
 * state of its own. Callers pass in their widgets and their closing flag. Enter and Hide are
 * routines that wait on tweens, while Reopen chains its second half to the fade's completion.
 * Close guards and starts Hide, and its flag keeps Reopen out until the popup is hidden.
 */
#include "battle/popups/OfferPopSteps.h"

#include <string>
#include <utility>

#include "core/data/GameData.h"
#include "core/data/tables/SkillRows.h"
#include "core/widgets/common/PanelPop.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"

using namespace engine;

Routine OfferPopSteps::Enter(Ref<GameObject> block, Ref<Image> mask, Ref<RectTransform> container,
                             float maskAlpha)
{
    if (GameData::Guide_TankMerge_IsCompleted())
        PluginManager::Instance()->ShowBanner();
    PanelPop::Prepare(block.get(), mask.get(), container.get());
    // Without a mask there is nothing to wait for, and the routine ends at once.
    if (Image* m = mask.get())
    {
        Tween fade = TweenAlpha(m, maskAlpha, kMaskFade);
        co_await WaitTween(fade);
    }
}

void OfferPopSteps::Reopen(GameObject* pop, bool closing, Image* mask, RectTransform* container,
                           GameObject* block, float maskAlpha)
{
    if (!pop || closing || pop->activeSelf())
        return;
    pop->SetActive(true);
    if (block)
        block->SetActive(true);
    // The fade may outlast the popup, so the callback holds Refs and looks the objects up when it
    // runs.
    Ref<RectTransform> panel(container);
    Ref<GameObject> blocker(block);
    auto popIn = [panel, blocker]
    {
        PanelPop::Play(panel.get());
        if (GameObject* b = blocker.get())
            b->SetActive(false);
    };
    if (!mask)
    {
        popIn();
        return;
    }
    // A fade still running on the mask would pull its alpha against the new one.
    KillTweensOf(mask);
    TweenAlpha(mask, maskAlpha, kMaskFade).OnComplete(popIn);
}

void OfferPopSteps::Close(Behaviour* pop, bool& closing, Ref<Image> mask, Ref<RectTransform> container,
                          Ref<GameObject> block)
{
    if (!pop || closing || !pop->gameObject()->activeSelf())
        return;
    // Raised before the routine starts, so a second click meets the guard above even before Hide
    // has taken a step.
    closing = true;
    // The flag lives in pop: it is cleared only while pop does.
    std::function<void()> done = [self = Ref<Behaviour>(pop), flag = &closing]
    {
        if (self)
            *flag = false;
    };
    // The routine runs on pop itself, so it ends with the popup. Hide takes 0.35 s for the panel
    // and 0.15 s for the mask, half a second in all.
    pop->StartCoroutine(Hide(Ref<GameObject>(pop->gameObject()), std::move(mask), std::move(container),
                             std::move(block), std::move(done)));
}

Routine OfferPopSteps::Hide(Ref<GameObject> pop, Ref<Image> mask, Ref<RectTransform> container, Ref<GameObject> block,
                            std::function<void()> done)
{
    if (GameObject* b = block.get())
        b->SetActive(true);
    if (RectTransform* c = container.get())
    {
        KillTweensOf(c);
        Tween shrink = TweenScale(c, 0.0f, kShrinkTime).Ease(Ease::InBack);
        co_await WaitTween(shrink);
    }
    if (Image* m = mask.get())
    {
        KillTweensOf(m);
        Tween fade = TweenAlpha(m, 0.0f, kMaskFade);
        co_await WaitTween(fade);
    }
    // The popup may have been destroyed during the two waits; nothing below applies then.
    if (!pop)
        co_return;
    PluginManager::Instance()->RemoveBanner();
    // No wait lies between clearing the flag and hiding the object, so no click can start another
    // close in between.
    if (done)
        done();
    // Last: hiding stops this routine at its next wait.
    if (GameObject* p = pop.get())
        p->SetActive(false);
}

Text* OfferPopSteps::ChildText(Transform* t, const char* name)
{
    // A null t is accepted, so callers can pass the result of a Find straight in.
    Transform* c = t ? t->Find(name) : nullptr;
    return c ? c->gameObject()->GetComponent<Text>() : nullptr;
}

void OfferPopSteps::ShowSkill(RectTransform* card, const SkillBaseVO& vo, const SpriteAtlas* icons)
{
    if (!card)
        return;
    if (Image* img = card->gameObject()->GetComponent<Image>())
        img->SetColor(Color(vo._color));
    // Icons are looked up by skill id: skill 12 uses the sprite named "12". Without such a sprite
    // the card keeps the icon it had.
    if (Transform* iconT = card->Find("Icon"))
        if (Image* icon = iconT->gameObject()->GetComponent<Image>(); icon && icons)
            if (auto sprite = icons->GetSprite(std::to_string(vo.id)))
            {
                icon->SetSprite(sprite);
                // After SetSprite, since the native size is taken from the sprite in place.
                icon->SetNativeSize();
            }
    if (Text* level = ChildText(card, "TextLevel"))
        level->SetText(vo._level);
    if (Text* name = ChildText(card, "TextName"))
        name->SetText(vo.name);
    if (Text* des = ChildText(card, "TextDes"))
        des->SetText(vo.des);
}
