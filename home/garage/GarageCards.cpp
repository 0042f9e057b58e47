/*
 * Null-tolerant lookups on template parts and the motion of a card screen, as free functions that
 * keep no state between calls. A screen lays out pages with AddPages, fills them with cards and
 * calls RiseIn, which also initialises the page view; LiftCover then reveals the result. Closing
 * runs SinkOut beside DropCover, whose finish callback leads to DestroyBehindCover. Tween
 * callbacks here hold Ref handles and test them, because the object may be destroyed while the
 * tween runs.
 */
#include "home/garage/GarageCards.h"

#include <algorithm>

#include "core/services/GameUtil.h"
#include "core/widgets/page/PageView.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeUICtr.h"

using namespace engine;

namespace garagecards
{
Text* TextOf(Transform* t) { return t ? t->gameObject()->GetComponent<Text>() : nullptr; }
Image* ImageOf(Transform* t) { return t ? t->gameObject()->GetComponent<Image>() : nullptr; }

void SetText(Transform* t, const std::string& s)
{
    if (Text* text = TextOf(t))
        text->SetText(s);
}

Text* FirstText(Transform* panel)
{
    if (!panel)
        return nullptr;
    if (Text* own = TextOf(panel))
        return own;
    for (Text* t : panel->gameObject()->GetComponentsInChildren<Text>(true))
        return t;
    return nullptr;
}

void SetActive(Transform* t, bool on)
{
    if (t)
        t->gameObject()->SetActive(on);
}

bool Shown(Transform* t) { return t && t->gameObject()->activeSelf(); }

float HomeWidth()
{
    if (HomeUICtr* home = HomeUICtr::Instance())
        if (auto* rect = dynamic_cast<RectTransform*>(home->transform()))
            return rect->rect().width;
    return 750;
}

// The smallest of the three factors wins: at scale 1.5, a 100 x 100 picture on a 200 x 150 card
// has room 180 x 135, so it gets 1.35. The icon must not be null; without a card the scale is used
// as given.
void ScaleIcon(Image* icon, RectTransform* card, float scale)
{
    auto* rt = dynamic_cast<RectTransform*>(icon->transform());
    if (rt && card)
    {
        const Vector2 size = rt->sizeDelta();
        const Vector2 room = card->sizeDelta() * 0.9f;
        if (size.x > 0 && size.y > 0)
            scale = std::min({scale, room.x / size.x, room.y / size.y});
    }
    icon->transform()->SetLocalScale({scale, scale, scale});
}

void ShowCardLock(Transform* lock, Image* icon, bool locked)
{
    SetActive(lock, locked);
    if (icon)
        icon->SetColor(locked ? kLockedIcon : Color::white());
}

std::vector<RectTransform*> AddPages(RectTransform* content, int count, float width, float height)
{
    std::vector<RectTransform*> pages;
    for (int i = 0; i < count; ++i)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(std::to_string(i), content);
        auto* page = static_cast<RectTransform*>(go->transform());
        page->SetLocalPosition(Vector3::zero());
        page->SetLocalScale(Vector3::one());
        page->SetAnchorMin({0, 0.5f});
        page->SetAnchorMax({0, 0.5f});
        page->SetPivot({0, 1});
        page->SetSizeDelta({width, height});
        // Anchored at the content's left middle with a top-left pivot, a page must be raised by
        // half its height to be centred vertically.
        page->SetAnchoredPosition({width * i, height / 2});
        pages.push_back(page);
    }
    return pages;
}

void RiseIn(PageView* pv)
{
    Transform* pvt = pv->transform();
    const Vector3 place = pvt->localPosition();
    // Both offsets count from where the list stands now, so a call during the rise would take a
    // passing position for its place.
    const Vector3 home = place + Vector3(0, GameUtil::HaveNotch() ? 40.0f : 0.0f, 0);
    pvt->SetLocalPosition(place - Vector3(0, 400, 0));
    TweenLocalMove(pvt, home, 0.5f).Delay(0.1f).Ease(Ease::OutCubic);
    pv->Init(0);
    pv->horizontal = false;
}

void SinkOut(PageView* pv)
{
    if (pv)
        TweenLocalMove(pv->transform(), pv->transform()->localPosition() - Vector3(0, 300, 0), 0.25f)
            .Ease(Ease::OutCubic);
}

void LiftCover(CanvasGroup* cover)
{
    if (!cover)
        return;
    Ref<CanvasGroup> coverRef(cover);
    TweenAlpha(cover, 0, 0.4f).Delay(0.05f).OnComplete([coverRef] {
        if (CanvasGroup* g = coverRef.get())
            g->gameObject()->SetActive(false);
    });
}

void DropCover(CanvasGroup* cover, std::function<void()> finish)
{
    if (!cover)
    {
        finish();
        return;
    }
    cover->gameObject()->SetActive(true);
    // LiftCover's fade may still be running; left alive it would pull alpha back to 0 and switch
    // the cover off during the closing.
    KillTweensOf(cover);
    TweenAlpha(cover, 1, 0.2f).OnComplete(std::move(finish));
}

void DestroyBehindCover(CanvasGroup* cover, Behaviour* screen)
{
    if (!cover)
    {
        Destroy(screen->gameObject());
        return;
    }
    TweenAlpha(cover, 0, 0.4f).OnComplete([self = Ref<Behaviour>(screen)] {
        if (Behaviour* s = self.get())
            Destroy(s->gameObject());
    });
}
} // namespace garagecards
