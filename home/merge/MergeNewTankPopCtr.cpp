/*
 * Plays the first-time merge celebration as one coroutine and closes the popup with a second.
 * Start binds both buttons to the same close and launches OpenRoutine, which hides the parts, then
 * runs the picture merge and the panel pop in a fixed order. Both coroutines hold the popup
 * through a Ref and read it again after a wait, because the popup can be destroyed meanwhile.
 * SetLive keeps taps out until the pop has ended, and _closing lets a single close through.
 * CloseAnim destroys the object before it removes the banner and tells the opener.
 */
#include "home/merge/MergeNewTankPopCtr.h"

#include "battle/units/TankSkin.h"
#include "core/data/GameData.h"
#include "core/data/models/TankModel.h"
#include "core/services/audio/AudioManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITweens.h"
#include "home/garage/TankInfoViewCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/SmallPopAnim.h"
#include "home/shell/HomeTankShow.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/PluginManager.h"

REGISTER_COMPONENT(MergeNewTankPopCtr);

using namespace engine;

namespace
{
// Sets the whole colour to white at this alpha, so a tint given in the editor is lost. A missing
// image is ignored.
void SetAlpha(Image* img, float a)
{
    if (img)
        img->SetColor(Color(1, 1, 1, a));
}

RectTransform* RectOf(Image* img) { return img ? static_cast<RectTransform*>(img->transform()) : nullptr; }

// True also proves that HomeUICtr::Instance() is not null, which the opening relies on when it
// switches the overlay off.
bool HasGuide()
{
    HomeUICtr* home = HomeUICtr::Instance();
    return home && home->HasGuideLayer();
}

// The overlay is the celebration's only while the tutorial's merge or use step is open: its hole on
// OK and the DisableShow at the close, which the use step's hint then replaces. Past both, nothing
// would replace it, and the invisible overlay left behind would take every touch of the screen.
bool InTutorial()
{
    return HasGuide() && !(GameData::Guide_TankMerge_IsCompleted() && GameData::Guide_TankUse_IsCompleted());
}
} // namespace

// Tank 3 at level 5 is looked up as "Tank3_5". The result is also null while no merge board
// exists.
std::shared_ptr<Sprite> MergeNewTankPopCtr::TankSprite(int tankId, int level)
{
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!board || !board->mergeAtlas)
        return nullptr;
    return board->mergeAtlas->GetSprite("Tank" + std::to_string(tankId) + "_" + std::to_string(level));
}

// CellVO must be in place by the time OpenRoutine runs, since the model and the stats are built
// from it before the first wait.
void MergeNewTankPopCtr::Start()
{
    BindClick(btnOk.get(), this, &MergeNewTankPopCtr::OnClickClose);
    BindClick(btnClose.get(), this, &MergeNewTankPopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<MergeNewTankPopCtr>(this)));
}

// Switches the flag and the raycast targets together: the raycasts stop touches, and the flag
// stops a call that reaches OnClickClose another way.
void MergeNewTankPopCtr::SetLive(bool on)
{
    _live = on;
    for (ButtonEffect* b : {btnOk.get(), btnClose.get()})
        if (b)
            if (Graphic* g = b->gameObject()->GetComponent<Graphic>())
                g->SetRaycastTarget(on);
}

// Native sizing comes first so that halving starts from the sprite's own size and not from the
// result of an earlier call. A 260 wide sprite ends at 130, a 180 wide one stays as it is.
void MergeNewTankPopCtr::SizeImages()
{
    RectTransform* a = RectOf(tankImg1.get());
    RectTransform* b = RectOf(tankImg2.get());
    for (Image* img : {tankImg1.get(), tankImg2.get()})
        if (img && img->sprite())
            img->SetNativeSize();
    // Only the first picture is measured, yet both are halved: they carry the same sprite and must
    // match when they meet.
    if (a && a->sizeDelta().x > kMaxImageWidth)
        for (RectTransform* rt : {a, b})
            if (rt)
                rt->SetSizeDelta(rt->sizeDelta() * 0.5f);
}

// Called once with the old level and once with the new one. The sprites can differ in size, so
// each change is followed by a new sizing.
void MergeNewTankPopCtr::SetImages(int level)
{
    std::shared_ptr<Sprite> sprite = TankSprite(CellVO.tankId, level);
    for (Image* img : {tankImg1.get(), tankImg2.get()})
        if (img)
            img->SetSprite(sprite);
    SizeImages();
}

// Without a container or a prefab the popup simply has no model, and Model() stays null.
void MergeNewTankPopCtr::ShowModel()
{
    Transform* parent = tankContainer.get();
    GameObject* prefab = Resources::Load<GameObject>(TankModel::GetTankShowPrefabPath(CellVO.tankId, CellVO.tankLevel));
    if (!parent || !prefab)
        return;
    GameObject* model = Instantiate(prefab, parent, false);
    Transform* mt = model->transform();
    mt->SetLocalPosition(Vector3::zero());
    mt->SetLocalRotation(Quaternion::identity());
    mt->SetLocalScale(Vector3::one());
    _model = Ref<Transform>(mt);
    if (auto* show = model->GetComponent<HomeTankShow>(); show && !show->TransRenders().empty())
    {
        // Just above the popup's canvas: over the panel, under the labels above it.
        Canvas* canvas = GetComponent<Canvas>();
        // A canvas at order 10 puts the model at 11; with no canvas it is 1.
        const int order = (canvas ? canvas->sortingOrder() : 0) + 1;
        for (const Ref<Renderer>& r : show->TransRenders())
            if (Renderer* renderer = r.get())
            {
                renderer->SetSortingLayerName("UI");
                renderer->SetSortingOrder(order);
            }
    }
    if (auto* skin = model->GetComponent<TankSkin>())
        skin->ChangeSkin(CellVO.tankId, CellVO.tankLevel, true);
}

Routine MergeNewTankPopCtr::OpenRoutine(Ref<MergeNewTankPopCtr> self)
{
    MergeNewTankPopCtr* me = self.get();
    // Read once and kept: the pop marks the merge step done halfway, and the highlight and the
    // close must still go by the answer from the opening.
    me->_guide = InTutorial();
    // The banner depends on the merge step alone. With that step done and the use step still open,
    // the banner shows and _guide is true as well.
    if (GameData::Guide_TankMerge_IsCompleted() || !HasGuide())
    {
        me->_banner = true;
        PluginManager::Instance()->ShowBanner();
    }
    else
        HomeUICtr::Instance()->GuideDisableShow();
    // The hidden starting state is set before the first wait, so no finished panel or picture is
    // seen for a moment.
    me->SetLive(false);
    if (Image* m = me->mask.get())
        m->SetColor(Color(0, 0, 0, 0));
    if (RectTransform* c = me->container.get())
        c->SetLocalScale(Vector3::zero());
    for (Image* img : {me->tankImg2.get(), me->tankImg1.get(), me->mergeLighting.get()})
        SetAlpha(img, 0);
    if (Image* s = me->star.get())
        s->gameObject()->SetActive(false);
    me->ShowModel();
    if (TankInfoViewCtr* info = me->infoViewCtr.get())
        info->UpdateTankInfo(me->CellVO.tankId, me->CellVO.tankLevel);
    co_await Seconds(0.2f);
    if (!(me = self.get()))
        co_return;

    if (Image* light = me->mergeLighting.get())
        TweenAlpha(light, 1.0f, 0.15f);
    // The light fades in beside the mask over the same 0.15 s, so waiting for the mask covers
    // both.
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0.7f, 0.15f));
    if (!(me = self.get()))
        co_return;

    AudioManager::Instance()->PlaySoundEffect(kSound);
    // CellVO already holds the new level: for a new level 5 the two pictures start as level 4.
    me->SetImages(me->CellVO.tankLevel - 1);
    RectTransform* a = RectOf(me->tankImg1.get());
    RectTransform* b = RectOf(me->tankImg2.get());
    if (a)
        a->SetAnchoredPosition(Vector2(-200, a->anchoredPosition().y));
    if (b)
        b->SetAnchoredPosition(Vector2(200, b->anchoredPosition().y));
    if (Image* img = me->tankImg1.get())
        TweenAlpha(img, 1.0f, 0.3f);
    // The second picture starts a frame after the first with the same duration, so waiting for it
    // leaves both fully visible.
    co_await NextFrame();
    if (!(me = self.get()))
        co_return;
    if (Image* img = me->tankImg2.get())
        co_await WaitTween(TweenAlpha(img, 1.0f, 0.3f));
    if (!(me = self.get()))
        co_return;

    if (Image* s = me->star.get())
    {
        s->gameObject()->SetActive(true);
        s->SetColor(Color(1, 1, 1, 0));
        s->transform()->SetLocalScale(Vector3::zero());
        // Timed against the slide, which ends 0.45 s from here: the star brightens from 0.2 to
        // 0.35 s, grows from 0.27 to 0.42 s, and is gone at about 0.5 s.
        TweenScale(s->transform(), Vector3(5, 5, 1), 0.15f).Delay(0.27f).Ease(Ease::InCubic);
        Ref<Image> starRef(s);
        TweenAlpha(s, 1.0f, 0.15f).Delay(0.2f).Ease(Ease::InCubic).SetTarget(s).OnComplete([starRef] {
            if (Image* st = starRef.get())
                TweenAlpha(st, 0.0f, 0.15f).Ease(Ease::OutCubic).SetTarget(st);
        });
    }
    // Fetched again, because the pointers taken before the waits may no longer be valid. This
    // slide is delayed by 0.15 s and the other starts after a 0.15 s wait, so the pictures meet
    // together.
    if ((a = RectOf(me->tankImg1.get())))
        TweenAnchorPosX(a, 0, 0.3f).Delay(0.15f).Ease(Ease::InCubic);
    co_await Seconds(0.15f);
    if (!(me = self.get()))
        co_return;
    if ((b = RectOf(me->tankImg2.get())))
        co_await WaitTween(TweenAnchorPosX(b, 0, 0.3f).Ease(Ease::InCubic));
    if (!(me = self.get()))
        co_return;

    if (Particle2DQrix* fx = me->mergeParticle.get())
        fx->Play();
    // Both pictures now lie on each other at x 0, so the change to the new level looks like one
    // tank.
    me->SetImages(me->CellVO.tankLevel);
    co_await Seconds(0.5f);
    if (!(me = self.get()))
        co_return;

    for (Image* img : {me->tankImg1.get(), me->tankImg2.get()})
        if (img)
            TweenAlpha(img, 0.0f, 0.3f);
    if (Image* light = me->mergeLighting.get())
    {
        Ref<MergeNewTankPopCtr> ref = self;
        // The light fades as long as the pictures do, so its end is the moment to switch off all
        // three.
        TweenAlpha(light, 0.0f, 0.3f).OnComplete([ref] {
            if (MergeNewTankPopCtr* m = ref.get())
                for (Image* img : {m->tankImg1.get(), m->tankImg2.get(), m->mergeLighting.get()})
                    if (img)
                        img->gameObject()->SetActive(false);
        });
    }
    co_await Seconds(0.15f);
    if (!(me = self.get()))
        co_return;

    if (RectTransform* c = me->container.get())
    {
        Ref<MergeNewTankPopCtr> ref = self;
        Sequence pop = Sequence::Create();
        // The container has been at zero since the opening, so this step acts as a 0.1 s pause
        // before the panel grows.
        pop.Append(TweenScale(c, 0.0f, 0.1f));
        pop.Append(TweenScale(c, 1.05f, 0.15f));
        pop.AppendCallback([ref] {
            MergeNewTankPopCtr* m = ref.get();
            // Done before the popup is checked, so the tutorial step is recorded even if the popup
            // is gone by now.
            if (!GameData::Guide_TankMerge_IsCompleted())
                GameData::SetGuide_TankMerge_IsCompleted(true);
            if (m && m->_guide)
            {
                HomeUICtr* home = HomeUICtr::Instance();
                home->GuideHighlight(m->btnOk ? m->btnOk->transform() : nullptr, Vector2(0, 10), Vector2(10, 10));
            }
        });
        pop.Append(TweenScale(c, 0.92f, 0.15f));
        pop.Append(TweenScale(c, 1.0f, 0.15f));
        // The buttons come alive only when the panel has settled, 0.55 s after the sequence began.
        pop.AppendCallback([ref] {
            if (MergeNewTankPopCtr* m = ref.get(); m && !m->_closing)
                m->SetLive(true);
        });
        // Ties the sequence to the container, so that KillTweensOf in CloseAnim can find it.
        pop.SetTarget(c);
    }
}

// Ignored until the opening has ended and after the first accepted tap, so the close runs once.
void MergeNewTankPopCtr::OnClickClose()
{
    if (!_live || _closing)
        return;
    if (_guide)
        HomeUICtr::Instance()->GuideDisableShow();
    _closing = true;
    SetLive(false);
    StartCoroutine(CloseAnim(Ref<MergeNewTankPopCtr>(this)));
}

Routine MergeNewTankPopCtr::CloseAnim(Ref<MergeNewTankPopCtr> self)
{
    MergeNewTankPopCtr* me = self.get();
    if (RectTransform* c = me->container.get())
    {
        // A pop still running would pull the scale up against the shrink.
        KillTweensOf(c);
        co_await WaitTween(TweenScale(c, 0.0f, SmallPopAnim::kCloseDuration)
                               .Delay(SmallPopAnim::kCloseDelay)
                               .Ease(Ease::InBack));
    }
    if (!(me = self.get()))
        co_return;
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0.0f, 0.15f));
    if (!(me = self.get()))
        co_return;
    // Copied out first, because the popup's fields must not be read once it has been destroyed.
    std::function<void()> closed = me->OnClosed;
    const bool banner = me->_banner;
    Destroy(me->gameObject());
    if (banner)
        PluginManager::Instance()->RemoveBanner();
    if (closed)
        closed();
    // Called whatever _guide says; whether the use step still applies is not decided here.
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->GuideTankUse();
}
