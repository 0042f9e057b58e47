/*
 * Runs a rank-up popup from its first frame to its destruction. Start settles which rank to show,
 * binds the buttons and launches OpenRoutine, which hides and lays out the parts through Prepare,
 * reveals them stage by stage, builds the reward items with InitList and finally lets the buttons
 * take taps. Both buttons lead to Collect, which pays the rewards, fades the popup out and
 * destroys it. The shared switch is _taking: Collect sets it, and the opening sequence, the button
 * tweens and the video callback test it, so the opening stops once a take has begun.
 */
#include "home/progression/MilitaryLevelupPopCtr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "core/widgets/common/MyProgressBar.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home/shell/SmallPopAnim.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MilitaryLevelupPopCtr);

using namespace engine;

namespace
{
constexpr int kDefaultRankIndex = 2;

// Hands out a reference, so the empty list is static: a local one would be gone by the time the
// caller reads it. Without a rank the callers simply loop over nothing.
const std::vector<MapRewardVO*>& Rewards(const PlayerVO* rank)
{
    static const std::vector<MapRewardVO*> kNone;
    return rank ? PlayerModel::GetInstance().RewardFrags(*rank) : kNone;
}

// A null item, a missing child and a child without the component all give null, so callers need a
// single check on the result.
template <class T> T* ChildComponent(Transform* item, const char* name)
{
    Transform* t = item ? item->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void SetChildText(Transform* item, const char* name, const std::string& text)
{
    if (Text* t = ChildComponent<Text>(item, name))
        t->SetText(text);
}

// The move is relative to the present position, so a second call shifts the object again.
void MoveLocalY(Transform* t, float dy)
{
    if (!t)
        return;
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, p.y + dy, p.z});
}

// Puts a rect dy above where it stands and slides it back.
void SlideDownInto(RectTransform* rt, float dy, float duration)
{
    if (!rt)
        return;
    // The present position is taken as the resting place. Calling this while a slide is still
    // running would make the halfway point the new end.
    Vector2 p = rt->anchoredPosition();
    rt->SetAnchoredPosition({p.x, p.y + dy});
    TweenAnchorPosY(rt, p.y, duration);
}

// Sums that would pass the 32-bit range stop at its top instead of wrapping negative.
int AddClamped(int have, int64_t add)
{
    // The sum is formed in 64 bits before it is cut to the int range: 2147483600 plus 100 gives
    // 2147483647. A negative sum stops at INT_MIN in the same way.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(have) + add, INT_MIN, INT_MAX));
}

void PlaySound(const char* path) { AudioManager::Instance()->PlaySoundEffect(path, 1, 0, true); }
} // namespace

void MilitaryLevelupPopCtr::Start()
{
    // The rank has to be set before Start to be shown; otherwise the row at index 2 stands in, and
    // the table needs at least three rows for that. With no rank at all the popup still opens,
    // with an empty reward list.
    if (!_player)
    {
        auto& ranks = PlayerModel::GetInstance().AllPlayers;
        if (static_cast<int>(ranks.size()) > kDefaultRankIndex)
            _player = &ranks[kDefaultRankIndex];
        else
            Debug::LogWarning("MilitaryLevelupPopCtr: no rank given and the rank table is short");
    }
    BindButtons();
    StartCoroutine(OpenRoutine(Ref<MilitaryLevelupPopCtr>(this)));
}

void MilitaryLevelupPopCtr::BindButtons()
{
    auto bind = [this](Image* image, void (MilitaryLevelupPopCtr::*handler)())
    { BindClick(image ? image->gameObject()->GetComponent<ButtonEffect>() : nullptr, this, handler); };
    bind(btnVideo.get(), &MilitaryLevelupPopCtr::OnClickVideo);
    bind(btnClose.get(), &MilitaryLevelupPopCtr::OnClickCollect);
}

// Switches both buttons together, as Prepare and Collect need. While opening, each button is
// switched on by itself when its own grow tween ends.
void MilitaryLevelupPopCtr::SetButtonsTouchable(bool on)
{
    for (Image* b : {btnVideo.get(), btnClose.get()})
        if (b)
            b->SetRaycastTarget(on);
}

// Skips null entries just as InitList and Collect do, so the layout is chosen by the rewards that
// can really be shown.
int MilitaryLevelupPopCtr::GetCount() const
{
    const auto& rewards = Rewards(_player);
    return static_cast<int>(std::count_if(rewards.begin(), rewards.end(), [](const MapRewardVO* r) { return r; }));
}

// Sets the hidden starting state for the opening. It must run once only: the compact shifts add
// up, and a second pass would record the decorations' scale as zero.
void MilitaryLevelupPopCtr::Prepare()
{
    _count = GetCount();
    // Four rewards or fewer, none included, use the compact layout. The shift has to come before
    // the slides and the effect group's rise, because those read the positions at that moment as
    // their targets.
    if (_count <= kCompactMax)
    {
        MoveLocalY(levelContainer ? levelContainer->transform() : nullptr, -kCompactBadgeDrop);
        MoveLocalY(txtTitle ? txtTitle->transform() : nullptr, -kCompactTitleDrop);
        MoveLocalY(btnClose ? btnClose->transform() : nullptr, kCompactButtonLift);
        MoveLocalY(btnVideo ? btnVideo->transform() : nullptr, kCompactButtonLift);
    }
    if (CanvasGroup* g = levelContainer.get())
        g->SetAlpha(0);
    if (Text* t = txtTitle.get())
    {
        // Only the alpha is cleared; the colour set on the title stays, ready for the fade in
        // stage 5.
        Color c = t->color();
        t->SetColor({c.r, c.g, c.b, 0});
    }
    // The template item must not be counted among the items.
    if (RectTransform* prefab = itemPrefab.get())
    {
        prefab->SetParent(transform(), false);
        prefab->gameObject()->SetActive(false);
    }
    SetButtonsTouchable(false);
    // Scale zero hides the buttons until stage 7 grows them to 1.
    for (Image* b : {btnVideo.get(), btnClose.get()})
        if (b)
            b->transform()->SetLocalScale(Vector3::zero());
    // The picture is looked up by level, so level 3 asks the atlas for "rank3". The native size is
    // applied after the sprite because it depends on it.
    if (Image* icon = levelIcon.get(); icon && militaryIcons && _player)
    {
        icon->SetSprite(militaryIcons->GetSprite("rank" + std::to_string(_player->level)));
        icon->SetNativeSize();
    }
    if (Text* name = txtLevelName.get(); name && _player)
        name->SetText(_player->military_rank);
    if (_player)
        InternalSDK::LogEventWithName(kShowEvent,
                                      {{"rank", _player->military_rank}, {"level", std::to_string(_player->level)}});
    if (CanvasGroup* e = effetContainer.get())
        e->transform()->SetLocalScale(Vector3::zero());
    if (Image* c = circle.get())
        c->transform()->SetLocalScale(Vector3::zero());
    if (Image* d = leftDec.get())
    {
        // The decorations may have a scale other than 1, so it is saved before being zeroed; stage
        // 2 grows them back to exactly this value.
        _leftDecScale = d->transform()->localScale();
        d->transform()->SetLocalScale(Vector3::zero());
    }
    if (Image* d = rightDec.get())
    {
        _rightDecScale = d->transform()->localScale();
        d->transform()->SetLocalScale(Vector3::zero());
    }
}

// Static, with the popup held by a Ref, because the popup can be destroyed during a wait. After
// each wait the routine therefore checks that it still exists and that no take has begun, before
// it touches a member again.
Routine MilitaryLevelupPopCtr::OpenRoutine(Ref<MilitaryLevelupPopCtr> self)
{
    self->Prepare();
    // The shared small-popup fade, with this popup's own values and no panel pop or banner.
    SmallPopAnim anim;
    anim.mask = self->mask;
    anim.banner = false;
    anim.maskAlpha = kMaskAlpha;
    anim.maskFade = kMaskFade;
    anim.Prepare();
    co_await SmallPopAnim::Open(anim);
    if (!self || self->_taking)
        co_return;

    // 1: the effect group pops.
    PlaySound(kRankUpSound);
    if (CanvasGroup* e = self->effetContainer.get())
        TweenScale(e->transform(), 1.0f, 0.4f).Ease(Ease::OutBack);
    // Shorter than the 0.4 s pop above, so stage 2 starts while the effect group is still growing.
    co_await Seconds(0.25f);
    if (!self || self->_taking)
        co_return;

    // 2: title plate, particles, decorations and ring.
    MilitaryLevelupPopCtr* me = self.get();
    if (Image* t = me->effTitle.get())
        TweenScale(t->transform(), 1.1f, 0.75f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    if (Particle2DQrix* p = me->effParticle.get())
        p->Play();
    if (Image* d = me->leftDec.get())
        TweenScale(d->transform(), me->_leftDecScale, 0.25f).Ease(Ease::OutCubic);
    if (Image* d = me->rightDec.get())
    {
        Ref<Image> left = me->leftDec;
        Ref<Image> right = me->rightDec;
        Vector3 ls = me->_leftDecScale;
        Vector3 rs = me->_rightDecScale;
        // Both pulses start from the right decoration's completion, so the two sides beat
        // together. The Refs and scales are copied into the callback so that it does not need the
        // popup itself.
        TweenScale(d->transform(), rs, 0.25f)
            .Ease(Ease::OutCubic)
            .OnComplete([left, right, ls, rs] {
                // The pulse runs from the full scale down to 0.9 of it and back.
                if (Image* l = left.get())
                    TweenScale(l->transform(), ls * 0.9f, 0.75f).Ease(Ease::Linear).Loops(-1, LoopType::Yoyo);
                if (Image* r = right.get())
                    TweenScale(r->transform(), rs * 0.9f, 0.75f).Ease(Ease::Linear).Loops(-1, LoopType::Yoyo);
            });
    }
    if (Image* c = me->circle.get())
        TweenScale(c->transform(), 1.0f, 0.4f).Delay(0.2f).Ease(Ease::OutBack);
    // Long enough for the ring, which is finished after 0.2 s of delay and 0.4 s of growth.
    co_await Seconds(1.0f);
    if (!self || self->_taking)
        co_return;

    // 3: the ring pulses, the effect group rises above the badge.
    me = self.get();
    if (Image* c = me->circle.get())
    {
        // Ends whatever is left of the pop first; two tweens on the same scale would pull against
        // each other. The pulse then swings between the present scale and 1.2 without end.
        KillTweensOf(c->transform());
        TweenScale(c->transform(), 1.2f, 0.6f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    }
    PlaySound(kHealSound);
    CanvasGroup* eff = me->effetContainer.get();
    CanvasGroup* level = me->levelContainer.get();
    if (eff && level)
    {
        // The target is 100 above the badge's resting place. It is read here, before stage 4 lifts
        // the badge for its slide.
        Vector3 to = level->transform()->localPosition() + Vector3(0, 100, 0);
        Tween rise = TweenLocalMove(eff->transform(), to, 0.75f).Ease(Ease::InOutCubic);
        co_await WaitTween(rise);
        if (!self || self->_taking)
            co_return;
    }

    // 4: badge and name slide in.
    me = self.get();
    PlaySound(kHealSound);
    if (CanvasGroup* g = me->levelContainer.get())
    {
        // Slide and fade both last 0.3 s, so waiting for the fade alone covers the two.
        SlideDownInto(dynamic_cast<RectTransform*>(g->transform()), 100, 0.3f);
        Tween fade = TweenAlpha(g, 1.0f, 0.3f);
        co_await WaitTween(fade);
        if (!self || self->_taking)
            co_return;
    }

    // 5: the title.
    me = self.get();
    PlaySound(kHealSound);
    if (Text* t = me->txtTitle.get())
    {
        SlideDownInto(dynamic_cast<RectTransform*>(t->transform()), 50, 0.13f);
        Tween fade = TweenAlpha(t, 1.0f, 0.13f);
        co_await WaitTween(fade);
        if (!self || self->_taking)
            co_return;
    }

    // 6: the rewards.
    int count = self->InitList();
    // Five items give 5 * 0.05 + 0.25 = 0.5 s. The last of them starts at 0.2 s and has grown by
    // 0.45 s, so the buttons come after the list is complete.
    co_await Seconds(static_cast<float>(count) * kItemStagger + 0.25f);
    if (!self || self->_taking)
        co_return;

    // 7: the buttons, the video one first.
    me = self.get();
    if (Image* v = me->btnVideo.get())
    {
        Ref<Image> video = me->btnVideo;
        Ref<MilitaryLevelupPopCtr> pop = self;
        // The button takes taps only once it is fully grown. The callback tests _taking again
        // because a take may have begun during the tween, and switching the button back on would
        // undo what Collect did.
        TweenScale(v->transform(), 1.0f, 0.3f).Ease(Ease::OutBack).OnComplete([video, pop] {
            Image* b = video.get();
            MilitaryLevelupPopCtr* p = pop.get();
            if (!b || !p || p->_taking)
                return;
            b->SetRaycastTarget(true);
            if (auto* effect = b->gameObject()->GetComponent<ButtonEffect>())
            {
                effect->idleTweenScale = 1.1f;
                effect->IdleScaleEffect();
            }
        });
    }
    if (Image* c = me->btnClose.get())
    {
        Ref<Image> close = me->btnClose;
        Ref<MilitaryLevelupPopCtr> pop = self;
        // With 1.5 s of delay and 0.3 s of growth this button becomes usable 1.8 s after the stage
        // begins, against 0.3 s for the video button.
        TweenScale(c->transform(), 1.0f, 0.3f).Delay(1.5f).Ease(Ease::OutBack).OnComplete([close, pop] {
            Image* b = close.get();
            MilitaryLevelupPopCtr* p = pop.get();
            if (b && p && !p->_taking)
                b->SetRaycastTarget(true);
        });
    }
    // Set while the buttons are still growing, so it marks the end of the sequence and not that
    // the buttons can be tapped.
    me->_opened = true;
}

// Clones the template once per non-null reward, in list order. Collect later finds the item of a
// reward by that same order, so the two loops must skip the same entries.
int MilitaryLevelupPopCtr::InitList()
{
    RectTransform* container = itemContainer.get();
    RectTransform* prefab = itemPrefab.get();
    if (!container || !prefab)
    {
        Debug::LogWarning("MilitaryLevelupPopCtr: no reward container or item template");
        return 0;
    }
    LocalizationModel& loc = LocalizationModel::GetInstance();
    const auto& rewards = Rewards(_player);
    int made = 0;
    for (size_t i = 0; i < rewards.size(); ++i)
    {
        const MapRewardVO* reward = rewards[i];
        if (!reward)
            continue;
        GameObject* go = Instantiate(prefab->gameObject(), container, false);
        if (!go)
            continue;
        // The template was switched off in Prepare, so the copy has to be switched on.
        go->SetActive(true);
        Transform* item = go->transform();
        Image* icon = ChildComponent<Image>(item, kItemIcon);
        std::string iconName;
        if (reward->type == GameConst::REWARD_TYPE_COIN)
        {
            iconName = "coinbig";
            SetChildText(item, kItemName, loc.GetValue(GameConst::REWARD_TYPE_COIN));
        }
        else if (reward->type == GameConst::REWARD_TYPE_DIAMOND)
        {
            iconName = "diamondbig";
            SetChildText(item, kItemName, loc.GetValue(GameConst::REWARD_TYPE_DIAMOND));
        }
        else if (reward->type == GameConst::REWARD_TYPE_FRAG && reward->type_id > 0)
        {
            if (const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(reward->type_id))
            {
                if (Text* lv = ChildComponent<Text>(item, kItemLevel))
                {
                    lv->gameObject()->SetActive(true);
                    lv->SetText(frag->_level);
                }
                if (Image* bg = go->GetComponent<Image>())
                    bg->SetColor(Color(frag->_color));
                SetChildText(item, kItemName, loc.GetValue("comm_frag_name", {frag->name}));
            }
            // The picture name uses the reward's own id and is set even when no fragment row was
            // found. Id 12 gives "frag12".
            iconName = "frag" + std::to_string(reward->type_id);
        }
        // A type not handled above leaves the name empty, and a picture the atlas lacks gives no
        // sprite; in both cases the item keeps the template's picture.
        if (icon && !iconName.empty() && fragIcons)
            if (auto sprite = fragIcons->GetSprite(iconName))
                icon->SetSprite(sprite);
        SetChildText(item, kItemCount, "x" + GameUtil::ToShort(reward->count));
        if (icon)
            icon->SetNativeSize();
        item->SetLocalScale(Vector3::zero());
        // The delay keeps the array position, so an empty entry leaves a beat.
        TweenScale(item, 1.0f, 0.25f).Delay(static_cast<float>(i) * kItemStagger).Ease(Ease::OutBack);
        ++made;
    }
    return made;
}

// The close button is also a take: it pays the rewards once.
void MilitaryLevelupPopCtr::OnClickCollect() { Collect(1); }

void MilitaryLevelupPopCtr::OnClickVideo()
{
    // Asking for a video does not set _taking, so the other button can still collect while the
    // video is pending. Whichever reaches Collect first wins.
    if (_taking)
        return;
    Ref<MilitaryLevelupPopCtr> self(this);
    // Taken once meanwhile: a late reward pays nothing and counts no video.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_taking; },
                         .onGranted = [self] { self->Collect(2); },
                         .successEvent = kVideoEvent});
}

void MilitaryLevelupPopCtr::Collect(int rate)
{
    if (_taking)
        return;
    // Set before anything is paid, so a second call finds it and returns without paying.
    _taking = true;
    SetButtonsTouchable(false);

    const auto& rewards = Rewards(_player);
    RectTransform* container = itemContainer.get();
    HomeTopBarCtr* bar = HomeTopBarCtr::Instance();
    bool coins = false;
    int k = 0;
    for (const MapRewardVO* reward : rewards)
    {
        if (!reward)
            continue;
        // k counts only the non-null rewards, matching the children made by InitList. If the items
        // have not been built, item is null and the reward is still paid; only the visuals are
        // left out.
        Transform* item = container && k < container->childCount() ? container->GetChild(k) : nullptr;
        ++k;
        // Widened before multiplying, so doubling 1500000000 gives 3000000000 instead of
        // overflowing an int.
        const int64_t amount = static_cast<int64_t>(rate) * reward->count;
        if (reward->type == GameConst::REWARD_TYPE_COIN)
        {
            GameData::AddCoin(amount);
            coins = true;
        }
        else if (reward->type == GameConst::REWARD_TYPE_DIAMOND)
        {
            GameData::SetDiamond(AddClamped(GameData::Diamond(), amount));
            if (bar)
            {
                // The icons fly from the item's picture, or from the popup's own position when
                // there is no item or picture.
                Transform* icon = item ? item->Find(kItemIcon) : nullptr;
                Vector3 from = icon ? icon->position() : transform()->position();
                bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, from, kFlyIcons);
            }
        }
        else if (reward->type == GameConst::REWARD_TYPE_FRAG && reward->type_id > 0)
        {
            // A missing id is paid to the table's fallback row, whose id is the key.
            if (const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(reward->type_id))
                GameData::AddFragCount(frag->id, amount);
        }
        // Shows the amount really paid, so 50 coins taken with the video read as 100.
        SetChildText(item, kItemCount, "x" + GameUtil::ToShort(amount));
    }
    // The coin display is refreshed once after the loop, however many coin entries there were.
    if (coins && bar)
        bar->UpdateShowCoin();

    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<CanvasGroup>();
    Ref<GameObject> root(gameObject());
    // The popup goes 0.6 s after the take: 0.3 s of delay, then 0.3 s of fade. The callback holds
    // the root by Ref and uses no member, since the popup may already be gone; GuideToRankBar is
    // static for the same reason.
    TweenAlpha(group, 0.0f, kFadeOut).Delay(kFadeOutDelay).OnComplete([root] {
        if (GameObject* go = root.get())
            Destroy(go);
        if (!GameData::Guide_Military_IsCompleted())
            GuideToRankBar();
    });
}

void MilitaryLevelupPopCtr::GuideToRankBar()
{
    // The rank list ends the tutorial when it opens; nothing is saved here.
    HomeUICtr::handOvers.push_back(kGuideHandOver);
    HomeUICtr* home = HomeUICtr::Instance();
    HomeTopBarCtr* top = HomeTopBarCtr::Instance();
    HomeGuideLayerCtr* layer = home ? home->GuideLayer() : nullptr;
    MyProgressBar* bar = top ? top->userLvBar.get() : nullptr;
    auto* rect = bar ? dynamic_cast<RectTransform*>(bar->transform()) : nullptr;
    if (!layer || !rect)
        return;
    layer->MoveToTransform(rect, kGuideOffset, kGuideExpand);
    layer->ShowClickEffect();
    layer->ShowDialog(false, LocalizationModel::GetInstance().GetValue(kGuideTextKey), nullptr, 0);
}
