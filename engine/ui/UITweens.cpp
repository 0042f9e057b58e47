/*
 * Builds tweens that animate one property of a UI object by handing TweenTo a getter, a setter, an
 * end value and a duration. Both lambdas hold the target through a Ref, and the same object is
 * passed as the tween's Object, which ties the tween to it. Where a tween drives a single part of
 * a vector or colour, its setter reads the current value again and replaces only that part, so
 * tweens of different parts can share one object.
 */
#include "engine/ui/UITweens.h"

#include "engine/tween/TweenValue.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine
{
Tween TweenAnchorPos(RectTransform* t, const Vector2& to, float duration)
{
    Ref<RectTransform> r(t);
    return TweenTo<Vector2>(
        Ref<Object>(t), [r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); },
        to, duration);
}

Tween TweenAnchorPosX(RectTransform* t, float to, float duration)
{
    Ref<RectTransform> r(t);
    // The setter reads y afresh on each call instead of capturing it at the start, so a
    // TweenAnchorPosY running at the same time keeps its progress.
    return TweenTo<float>(
        Ref<Object>(t), [r] { return r->anchoredPosition().x; },
        [r](float x) { r->SetAnchoredPosition(Vector2(x, r->anchoredPosition().y)); }, to, duration);
}

Tween TweenAnchorPosY(RectTransform* t, float to, float duration)
{
    Ref<RectTransform> r(t);
    return TweenTo<float>(
        Ref<Object>(t), [r] { return r->anchoredPosition().y; },
        [r](float y) { r->SetAnchoredPosition(Vector2(r->anchoredPosition().x, y)); }, to, duration);
}

Tween TweenSizeDelta(RectTransform* t, const Vector2& to, float duration)
{
    Ref<RectTransform> r(t);
    return TweenTo<Vector2>(
        Ref<Object>(t), [r] { return r->sizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to, duration);
}

Tween TweenFillAmount(Image* image, float to, float duration)
{
    Ref<Image> r(image);
    return TweenTo<float>(
        Ref<Object>(image), [r] { return r->fillAmount(); }, [r](float v) { r->SetFillAmount(v); }, to,
        duration);
}

Tween TweenColor(Graphic* graphic, const Color& to, float duration)
{
    Ref<Graphic> r(graphic);
    return TweenTo<Color>(
        Ref<Object>(graphic), [r] { return r->color(); }, [r](Color c) { r->SetColor(c); }, to, duration);
}

Tween TweenAlpha(Graphic* graphic, float to, float duration)
{
    Ref<Graphic> r(graphic);
    return TweenTo<float>(
        Ref<Object>(graphic), [r] { return r->color().a; },
        [r](float a)
        {
            // Red, green and blue come from the current colour, so changes made to them during the
            // fade survive. A TweenColor on the same graphic also writes alpha and would compete
            // with this one.
            Color c = r->color();
            c.a = a;
            r->SetColor(c);
        },
        to, duration);
}

Tween TweenColor(Text* text, const Color& to, float duration)
{
    // The cast selects the Graphic overload; without it the call would resolve to this same
    // function and recurse without end.
    return TweenColor(static_cast<Graphic*>(text), to, duration);
}
Tween TweenAlpha(Text* text, float to, float duration)
{
    return TweenAlpha(static_cast<Graphic*>(text), to, duration);
}

Tween TweenAlpha(CanvasGroup* group, float to, float duration)
{
    Ref<CanvasGroup> r(group);
    return TweenTo<float>(
        Ref<Object>(group), [r] { return r->alpha(); }, [r](float a) { r->SetAlpha(a); }, to, duration);
}
} // namespace engine
