/*
 * Runs the overlay's tweened parts: the cover, the hole, the hand and the speech box. MoveTo goes
 * first in a step: it hides the hand and the old speech, records _rectSize and places _zone, and
 * ShowClickEffect and ShowDialog then build on that position and size. Hide fades the overlay out,
 * resets the hole and runs the callback; DisableShow blanks it without a fade. Calls may interrupt
 * one another, so running tweens are killed before new ones start on the same part, and tween
 * callbacks hold Refs because their objects may be gone by then.
 */
#include "home/shell/HomeGuideLayerCtr.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeUICtr.h"

REGISTER_COMPONENT(HomeGuideLayerCtr);

using namespace engine;

namespace
{
constexpr float kFadeIn = 0.25f;
constexpr float kFadeOut = 0.3f;
constexpr float kDialogFade = 0.3f;
constexpr float kDialogDelay = 0.2f;
constexpr float kHandFadeIn = 0.5f;
constexpr float kHandDelay = 0.3f;
constexpr float kHandFadeOut = 0.4f;
constexpr float kTapScale = 0.8f;
constexpr float kTapTime = 0.9f;
constexpr float kSlideTime = 1.2f;
constexpr float kBobFrom = 25;
constexpr float kBobTo = 40;
constexpr float kBobTime = 0.8f;

RectTransform* RectOf(Component* c) { return c ? dynamic_cast<RectTransform*>(c->transform()) : nullptr; }
} // namespace

void HomeGuideLayerCtr::Awake()
{
    MonoSingleton<HomeGuideLayerCtr>::Awake();
    if (IsDuplicate())
        return;
    Init();
}

void HomeGuideLayerCtr::Init()
{
    // MoveTo, ShowDialog, Hide and DisableShow call this too; without the guard each call would
    // add another tap handler to the backdrop's button.
    if (_inited)
        return;
    _inited = true;
    if (RectTransform* zone = _zone.get())
    {
        _cg = Ref<CanvasGroup>(zone->gameObject()->GetComponent<CanvasGroup>());
        zone->SetAnchoredPosition(Vector2::zero());
        zone->SetSizeDelta(Vector2::zero());
    }
    if (Image* h = hand.get())
        h->gameObject()->SetActive(false);
    if (CanvasGroup* d = _dialog.get())
    {
        Transform* dt = d->transform();
        // The child order matters: the box is the dialog's first child and the text is the box's
        // second.
        if (dt->childCount() > 0)
        {
            _dialogView = Ref<RectTransform>(dynamic_cast<RectTransform*>(dt->GetChild(0)));
            if (_dialogView && _dialogView->childCount() > 1)
                _dialogText = Ref<Text>(_dialogView->GetChild(1)->gameObject()->GetComponent<Text>());
        }
        // The backdrop's tap is the speech's own action (none for the home steps).
        if (auto* b = d->gameObject()->GetComponent<Button>())
        {
            Ref<HomeGuideLayerCtr> self(this);
            b->onClick.Add([self] {
                if (HomeGuideLayerCtr* me = self.get())
                    me->HideDialog();
            });
        }
    }
}

void HomeGuideLayerCtr::OnEnable()
{
    // Runs on each activation, so an overlay shown again blocks touches until MoveTo's tween ends.
    if (GuideMask* m = _mask.get())
        m->SetEnableTouch(false);
}

RectTransform* HomeGuideLayerCtr::Rect() const { return dynamic_cast<RectTransform*>(const_cast<HomeGuideLayerCtr*>(this)->transform()); }

RectTransform* HomeGuideLayerCtr::HandRect() const { return RectOf(hand.get()); }

Image* HomeGuideLayerCtr::Backdrop() const
{
    CanvasGroup* d = _dialog.get();
    return d ? d->gameObject()->GetComponent<Image>() : nullptr;
}

Camera* HomeGuideLayerCtr::UICamera() const
{
    if (Camera* cam = _uiCamera.get())
        return cam;
    // With no camera assigned the root canvas decides, even if it has none set; Camera::main
    // serves only when no canvas is found.
    Canvas* canvas = const_cast<HomeGuideLayerCtr*>(this)->gameObject()->GetComponentInParent<Canvas>();
    if (canvas && canvas->rootCanvas())
        return canvas->rootCanvas()->worldCamera();
    return Camera::main();
}

bool HomeGuideLayerCtr::ToLocal(const Vector3& worldPos, Vector2& local) const
{
    RectTransform* rect = Rect();
    Camera* cam = UICamera();
    if (!rect || !cam)
        return false;
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, worldPos);
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam, local);
}

bool HomeGuideLayerCtr::Armed() const
{
    GuideMask* m = _mask.get();
    return const_cast<HomeGuideLayerCtr*>(this)->gameObject()->activeInHierarchy() && m && m->EnableTouch();
}

void HomeGuideLayerCtr::StopHand()
{
    if (Image* h = hand.get())
    {
        // Fades sit on the image, movement and scale on its transform, so both targets are killed.
        // The tap and slide loops are endless and would not stop by themselves.
        KillTweensOf(h);
        KillTweensOf(h->transform());
        h->gameObject()->SetActive(false);
    }
}

void HomeGuideLayerCtr::SetBackdropTouch(bool on)
{
    if (Image* bg = Backdrop())
        bg->SetRaycastTarget(on);
}

void HomeGuideLayerCtr::MoveTo(const Vector3& worldPos, const Vector2& size, const Vector2& offset,
                               const Vector2& expandSize)
{
    Init();
    _rectSize = size;
    StopHand();
    if (CanvasGroup* d = _dialog.get(); d && d->gameObject()->activeSelf())
    {
        // Clears the speech of the step before. A ShowDialog called next kills this fade and
        // starts its own, so it must follow MoveTo, not precede it.
        KillTweensOf(d);
        Ref<CanvasGroup> dialog(d);
        TweenAlpha(d, 0, kDialogFade).OnComplete([dialog] {
            if (CanvasGroup* g = dialog.get())
                g->gameObject()->SetActive(false);
        });
    }

    gameObject()->SetActive(true);
    // Every touch is the overlay's until the hole has closed.
    if (GuideMask* m = _mask.get())
        m->SetEnableTouch(false);
    if (CanvasGroup* cg = _cg.get())
    {
        // Also ends a fade-out left by Hide, which would switch the overlay off when it finished.
        KillTweensOf(cg);
        cg->SetAlpha(0);
        TweenAlpha(cg, 1, kFadeIn);
    }

    Vector2 local;
    if (!ToLocal(worldPos, local))
        return; // no hole: the cover stays closed

    if (RectTransform* zone = _zone.get())
    {
        zone->SetAnchoredPosition(local + offset);
        // A size of 100 by 50 starts the hole at 8000 by 4000; with an expandSize of 20 by 20 it
        // closes to 120 by 70, while _rectSize stays 100 by 50.
        zone->SetSizeDelta(size * kStartScale);
        KillTweensOf(zone);
        Ref<GuideMask> mask = _mask;
        TweenSizeDelta(zone, size + expandSize, kShrink).Ease(Ease::OutSine).OnComplete([mask] {
            if (GuideMask* m = mask.get())
                m->SetEnableTouch(true);
        });
    }
    if (RectTransform* h = HandRect())
        h->SetAnchoredPosition(local + offset);
}

void HomeGuideLayerCtr::MoveToTransform(RectTransform* rect, const Vector2& offset, const Vector2& expandSize)
{
    if (!rect)
        return;
    MoveTo(rect->position(), rect->sizeDelta(), offset, expandSize);
}

void HomeGuideLayerCtr::ShowClickEffect()
{
    Image* h = hand.get();
    if (!h)
        return;
    h->gameObject()->SetActive(true);
    KillTweensOf(h);
    KillTweensOf(h->transform());
    // Starts from transparent and full scale, since a killed loop leaves the hand as it was. Each
    // round then shrinks it to 0.8 and jumps back.
    h->SetColor(Color(1, 1, 1, 0));
    h->transform()->SetLocalScale(Vector3::one());
    TweenAlpha(h, 1, kHandFadeIn).Delay(kHandDelay);
    TweenScale(h->transform(), kTapScale, kTapTime).Ease(Ease::InSine).Loops(-1, LoopType::Restart);
}

void HomeGuideLayerCtr::ShowMoveEffect(const Vector2& startPos, const Vector2& endPos)
{
    Image* h = hand.get();
    RectTransform* r = HandRect();
    if (!h || !r)
        return;
    h->gameObject()->SetActive(true);
    KillTweensOf(h);
    KillTweensOf(r);
    h->SetColor(Color(1, 1, 1, 0));
    r->SetLocalScale(Vector3::one());
    TweenAlpha(h, 1, kHandFadeIn).Delay(kHandDelay);
    r->SetAnchoredPosition(startPos);
    TweenAnchorPos(r, endPos, kSlideTime).Ease(Ease::InOutSine).Loops(-1, LoopType::Restart);
}

void HomeGuideLayerCtr::ShowMoveEffect(const Vector3& startWorldPos, const Vector3& endWorldPos)
{
    Vector2 a, b;
    if (!ToLocal(startWorldPos, a))
        a = Vector2::zero();
    if (!ToLocal(endWorldPos, b))
        b = Vector2::zero();
    ShowMoveEffect(a, b);
}

void HomeGuideLayerCtr::HideHand()
{
    if (!gameObject()->activeSelf())
        return;
    if (Image* h = hand.get())
    {
        KillTweensOf(h);
        TweenAlpha(h, 0, kHandFadeOut);
    }
}

void HomeGuideLayerCtr::ShowDialog(bool upOrDown, const std::string& txt, std::function<void()> closeBack,
                                   float bgAlpha)
{
    Init();
    gameObject()->SetActive(true);
    CanvasGroup* d = _dialog.get();
    if (!d)
        return;
    d->gameObject()->SetActive(true);
    KillTweensOf(d);
    d->SetAlpha(0);
    TweenAlpha(d, 1, kDialogFade).Delay(kDialogDelay);

    if (Image* bg = Backdrop())
        bg->SetColor(Color(0, 0, 0, bgAlpha));

    if (RectTransform* box = _dialogView.get())
    {
        // The zone's position already includes MoveTo's offset. With Y = -300, a hole 100 high and
        // a box 200 high, the box goes to -300 + 50 + 100 + 100 = -50 above the hole, or to -550
        // below it.
        const float Y = _zone ? _zone->anchoredPosition().y : 0;
        const float h = _rectSize.y;
        const float b = box->sizeDelta().y;
        float y;
        if (upOrDown)
            y = Y + h / 2 + b / 2 + kDialogGap;
        else
        {
            y = Y - (h / 2 + b / 2 + kDialogGap);
            // Below a hole near the bottom edge the box is lifted to stay on the screen.
            float H = 0;
            if (HomeUICtr* home = HomeUICtr::Instance())
                if (auto* hr = dynamic_cast<RectTransform*>(home->transform()))
                    H = hr->rect().height;
            if (H <= 0)
                if (RectTransform* own = Rect())
                    H = own->rect().height;
            // The bottom edge is at -H / 2: for H = 1400 the limit is 220 - 700 = -480, so a box
            // at -550 is lifted to -480.
            if (y < kDialogBottom - H / 2)
                y = kDialogBottom - H / 2;
        }
        box->SetAnchoredPosition(Vector2(0, y));

        if (box->childCount() > 0)
        {
            Transform* bob = box->GetChild(0);
            KillTweensOf(bob);
            Vector3 p = bob->localPosition();
            // The height is set to a fixed start, so repeated calls do not make the bobbing child
            // drift.
            bob->SetLocalPosition(Vector3(p.x, kBobFrom, p.z));
            TweenLocalMove(bob, Vector3(p.x, kBobTo, p.z), kBobTime).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
        }
    }
    if (Text* t = _dialogText.get())
        t->SetText(txt);
    // Tested before the move below empties closeBack. Without an action the backdrop is no raycast
    // target and catches no taps.
    SetBackdropTouch(static_cast<bool>(closeBack));
    _onClickDialog = std::move(closeBack);
}

void HomeGuideLayerCtr::HideDialog()
{
    // Taken out first, because Hide clears _onClickDialog. A moved-from std::function has no
    // defined content, hence the explicit nullptr.
    std::function<void()> action = std::move(_onClickDialog);
    _onClickDialog = nullptr;
    Hide(0.1f, std::move(action));
}

void HomeGuideLayerCtr::HideDialogLayer()
{
    CanvasGroup* d = _dialog.get();
    if (!d || !d->gameObject()->activeSelf())
        return;
    SetBackdropTouch(false);
    KillTweensOf(d);
    Ref<CanvasGroup> dialog(d);
    TweenAlpha(d, 0, kDialogFade).OnComplete([dialog] {
        if (CanvasGroup* g = dialog.get())
            g->gameObject()->SetActive(false);
    });
    if (RectTransform* box = _dialogView.get(); box && box->childCount() > 0)
        KillTweensOf(box->GetChild(0));
}

void HomeGuideLayerCtr::Hide(float delay, std::function<void()> callback)
{
    Init();
    _onClickDialog = nullptr;
    StopHand();
    Ref<HomeGuideLayerCtr> self(this);
    // Runs when the fade ends, after a HideDialog 0.1 of delay plus 0.3 of fade. The callback
    // comes after the reset, so a step it starts with MoveTo keeps its hole, and it runs even if
    // the overlay is gone.
    auto done = [self, callback = std::move(callback)] {
        if (HomeGuideLayerCtr* me = self.get())
        {
            me->gameObject()->SetActive(false);
            if (RectTransform* zone = me->_zone.get())
            {
                KillTweensOf(zone);
                zone->SetAnchoredPosition(Vector2::zero());
                zone->SetSizeDelta(Vector2::zero());
            }
        }
        if (callback)
            callback();
    };
    if (CanvasGroup* cg = _cg.get())
    {
        KillTweensOf(cg);
        TweenAlpha(cg, 0, kFadeOut).Delay(delay).OnComplete(std::move(done));
    }
    else
        done();
    HideDialogLayer();
    // With no hole size and the zone back at the origin, a ShowDialog without a MoveTo works from
    // the centre: a box 200 high goes to y = 200 when placed above.
    _rectSize = Vector2::zero();
}

void HomeGuideLayerCtr::DisableShow()
{
    Init();
    if (CanvasGroup* d = _dialog.get())
    {
        KillTweensOf(d);
        d->gameObject()->SetActive(false);
    }
    StopHand();
    if (GuideMask* m = _mask.get())
        m->SetEnableTouch(false);
    if (CanvasGroup* cg = _cg.get())
    {
        // Stops a fade of MoveTo or Hide, which would go on changing the alpha set here.
        KillTweensOf(cg);
        cg->SetAlpha(0);
    }
    _onClickDialog = nullptr;
    _rectSize = Vector2::zero();
    if (RectTransform* zone = _zone.get())
    {
        // The shrink has to stop too: its end would let touches through the mask again while the
        // cover is invisible.
        KillTweensOf(zone);
        zone->SetAnchoredPosition(Vector2::zero());
    }
}
