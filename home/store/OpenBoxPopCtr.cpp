/*
 * Runs one reward box from its first frame to the payout. Start wires the two buttons and starts
 * OpenRoutine, which has InitList lay out the reward rows at scale zero, plays the box animation,
 * lets ShowList fly the rows out and then brings in the buttons. Either button leads to Collect
 * and then StartClose; _paid is shared by the handlers and the opening, so the rewards are paid
 * once. The routine fetches the popup from its Ref again before using it after a wait, since it
 * may be gone by then.
 */
#include "home/store/OpenBoxPopCtr.h"

#include <algorithm>
#include <limits>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeTopBarCtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(OpenBoxPopCtr);

using namespace engine;

namespace
{
constexpr const char* kShowUpSound = "Audio/reward_card_showup";
constexpr const char* kItemSound = "Audio/heal";

// Balances stop at the ends of their range instead of wrapping.
int AddClamped(int have, int64_t add)
{
    // The sum is taken in 64 bits: 2147483000 + 1000 gives 2147484000, which is cut to 2147483647,
    // and a sum below zero becomes 0.
    const int64_t sum = static_cast<int64_t>(have) + add;
    return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// A null parent or an index out of range gives null, which Of and SetText accept, so a row
// template with fewer children just leaves those parts unfilled.
Transform* ChildAt(Transform* t, int i) { return t && i >= 0 && i < t->childCount() ? t->GetChild(i) : nullptr; }

template <class T> T* Of(Transform* t) { return t ? t->gameObject()->GetComponent<T>() : nullptr; }

void SetText(Transform* t, const std::string& s)
{
    if (Text* text = Of<Text>(t))
        text->SetText(s);
}

bool IsFragment(const MapRewardVO& r) { return r.type == GameConst::REWARD_TYPE_FRAG; }
} // namespace

// Fills left to right, then downwards, hence the negative y. Item 4 is in column 4 % 3 = 1 and row
// 4 / 3 = 1, so it sits at (225, -260.1).
Vector2 OpenBoxPopCtr::GridPosition(int i)
{
    return Vector2(static_cast<float>(i % kColumns) * kColumnStep, -static_cast<float>(i / kColumns) * kRowStep);
}

std::string OpenBoxPopCtr::TitleKey(const std::string& boxType)
{
    if (boxType == BAI || boxType == JIN)
        return "openbox_box1";
    if (boxType == HONG)
        return "openbox_box2";
    if (boxType == LV)
        return "openbox_box3";
    return {};
}

void OpenBoxPopCtr::Start()
{
    if (Text* collect = btnCollect.get())
        BindClick(collect->gameObject()->GetComponent<ButtonEffect>(), this, &OpenBoxPopCtr::OnClickClose);
    if (Image* video = btnVideo.get())
        BindClick(video->gameObject()->GetComponent<ButtonEffect>(), this, &OpenBoxPopCtr::OnClickVideo);
    StartCoroutine(OpenRoutine(Ref<OpenBoxPopCtr>(this)));
}

// The raycast flag doubles as the ready sign: OpenRoutine clears it at the start and sets it again
// when the text's late fade completes.
bool OpenBoxPopCtr::collectLive() const
{
    Text* collect = btnCollect.get();
    return collect && collect->raycastTarget() && !_paid;
}

std::shared_ptr<Sprite> OpenBoxPopCtr::Icon(const std::string& name) const
{
    return fragIcons ? fragIcons->GetSprite(name) : nullptr;
}

Routine OpenBoxPopCtr::OpenRoutine(Ref<OpenBoxPopCtr> self)
{
    OpenBoxPopCtr* me = self.get();
    PluginManager::Instance()->ShowBanner();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    if (Image* m = me->mask.get())
        m->SetColor(Color(0, 0, 0, 0));
    // Parented to the popup itself, the row template is not counted among the list's children,
    // whose number sets the reveal time and whose order matches Rewards.
    if (RectTransform* item = me->itemPrefab.get())
    {
        item->SetParent(me->transform(), false);
        item->gameObject()->SetActive(false);
    }
    if (Image* video = me->btnVideo.get())
        if (auto* group = video->gameObject()->GetComponent<CanvasGroup>())
            group->SetAlpha(0);
    if (Text* collect = me->btnCollect.get())
    {
        collect->SetColor(Color(1, 1, 1, 0));
        collect->SetRaycastTarget(false);
    }
    Tween titleFade;
    if (Text* title = me->txtTitle.get())
    {
        title->SetColor(Color(1, 1, 1, 0));
        title->transform()->SetLocalScale(Vector3::zero());
        const std::string key = TitleKey(me->OpenBoxType);
        if (!key.empty())
            title->SetText(LocalizationModel::GetInstance().GetValue(key));
        TweenScale(title->transform(), 1.0f, 0.25f).Ease(Ease::OutBack);
        titleFade = TweenAlpha(title, 1.0f, 0.25f);
    }
    // The box stands in the lower third of the screen.
    if (RectTransform* anchor = me->openBox.get())
    {
        float h = 0;
        if (GameObject* canvas = GameObject::Find("/Canvas"))
            if (auto* rt = dynamic_cast<RectTransform*>(canvas->transform()))
                h = rt->sizeDelta().y;
        // With a canvas 1920 high this gives -1920 * 0.5 / 1.5 = -640, a third of the height below
        // the anchor point. Without a canvas h stays 0 and so does the offset.
        anchor->SetAnchoredPosition(Vector2(0, -h * 0.5f / 1.5f));
        // The box is made at scale zero and stays so until its Open clip has started. If the
        // template fails to load, _boxAnim stays empty and the later box steps are skipped, but
        // the rewards still appear.
        if (GameObject* prefab = Resources::Load<GameObject>(std::string(kBoxPath) + me->OpenBoxType))
        {
            GameObject* box = Instantiate(prefab, anchor, false);
            box->transform()->SetLocalScale(Vector3::zero());
            box->transform()->SetLocalPosition(Vector3::zero());
            me->_boxAnim = Ref<Animator>(box->GetComponent<Animator>());
        }
        else
            Debug::LogError("OpenBoxPopCtr: no box template " + std::string(kBoxPath) + me->OpenBoxType);
    }
    // The scale tween lasts the same 0.25 s, so waiting for the fade covers both. Without a title
    // the tween was never assigned and there is nothing to wait for.
    if (titleFade.IsActive())
        co_await WaitTween(titleFade);
    co_await NextFrame();
    if (!(me = self.get()))
        co_return;

    me->InitList();
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0.75f, 0.2f));
    if (!(me = self.get()))
        co_return;

    AudioManager::Instance()->PlaySoundEffect(kShowUpSound);
    Animator* anim = me->_boxAnim.get();
    if (anim)
        anim->Play("Open");
    co_await NextFrame();
    if (!(me = self.get()))
        co_return;
    Transform* particle = nullptr;
    if ((anim = me->_boxAnim.get()))
    {
        // The instance's own scale was zeroed when it was made, so the real one is read from the
        // template. This happens one frame after Play, giving the animator time to take up the
        // clip.
        if (GameObject* prefab = Resources::Load<GameObject>(std::string(kBoxPath) + me->OpenBoxType))
            anim->transform()->SetLocalScale(prefab->transform()->localScale());
        particle = anim->transform()->Find("particle");
    }
    co_await Seconds(1.1f);
    if (!(me = self.get()))
        co_return;
    // particle is a raw pointer kept over the wait; being a child of the box, it is used only
    // while _boxAnim still resolves.
    if (particle && me->_boxAnim)
        particle->gameObject()->SetActive(true);
    co_await Seconds(0.4f);
    if (!(me = self.get()))
        co_return;

    me->ShowList();
    // Row i starts at i * 0.2 s and moves for 0.3 s. With 5 rows the last lands at 0.8 + 0.3 = 1.1
    // s, and the two waits add up to 1.2 s, so the box closes after it.
    const int items = me->listContainer ? me->listContainer->childCount() : 0;
    co_await Seconds(static_cast<float>(items) * kRevealStep);
    co_await Seconds(0.2f);
    if (!(me = self.get()))
        co_return;
    if ((anim = me->_boxAnim.get()))
    {
        anim->Play("Close");
        if (Transform* p = anim->transform()->Find("particle"))
            p->gameObject()->SetActive(false);
    }
    co_await Seconds(0.65f);
    // If the box was paid meanwhile, StartClose has already put the block on for the way out;
    // going on would bring the buttons back and switch it off.
    if (!(me = self.get()) || me->_paid)
        co_return;

    if (Image* video = me->btnVideo.get())
        if (auto* group = video->gameObject()->GetComponent<CanvasGroup>())
            TweenAlpha(group, 1.0f, 0.5f).SetTarget(group);
    if (Text* collect = me->btnCollect.get())
    {
        // The callback holds a Ref, not the pointer, because it fires 1.5 + 0.5 = 2 s later, when
        // the popup may be closed.
        Ref<Text> collectRef(collect);
        TweenAlpha(collect, 0.5f, 0.5f).Delay(1.5f).SetTarget(collect).OnComplete([collectRef] {
            if (Text* c = collectRef.get())
                c->SetRaycastTarget(true);
        });
    }
    if (GameObject* b = me->block.get())
        b->SetActive(false);
}

// Makes one row for each entry of Rewards, even of an unknown kind, so row i always belongs to
// reward i. Collect counts on that order to find the row a diamond flies from.
void OpenBoxPopCtr::InitList()
{
    RectTransform* list = listContainer.get();
    RectTransform* item = itemPrefab.get();
    if (!boxVO)
    {
        Debug::LogError("OpenBoxPopCtr: no box to open");
        return;
    }
    if (!list || !item)
    {
        Debug::LogError("OpenBoxPopCtr: the template has no reward list");
        return;
    }
    LocalizationModel& loc = LocalizationModel::GetInstance();
    int placed = 0;
    for (const MapRewardVO& row : Rewards)
    {
        const MapRewardVO* reward = &row;
        GameObject* go = Instantiate(item->gameObject(), list, false);
        go->SetActive(true);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetLocalScale(Vector3::zero());
        rt->SetLocalPosition(Vector3::zero());
        // The row's parts are found by child order: icon, grade, count, name. Reordering the
        // template's children would put texts and sprites in the wrong places.
        Transform* icon = ChildAt(rt, 0);
        Transform* grade = ChildAt(rt, 1);
        Transform* count = ChildAt(rt, 2);
        Transform* name = ChildAt(rt, 3);
        if (grade)
            grade->gameObject()->SetActive(false);
        std::string iconName;
        if (reward->type == GameConst::REWARD_TYPE_COIN)
        {
            SetText(count, "x" + GameUtil::ToShort(static_cast<int64_t>(reward->count)));
            iconName = "coinbig";
            // The type text is also the localization key of the reward's name.
            SetText(name, loc.GetValue(GameConst::REWARD_TYPE_COIN));
        }
        else if (reward->type == GameConst::REWARD_TYPE_DIAMOND)
        {
            SetText(count, "x" + std::to_string(reward->count));
            iconName = "diamondbig";
            SetText(name, loc.GetValue(GameConst::REWARD_TYPE_DIAMOND));
        }
        else if (IsFragment(*reward))
        {
            SetText(count, "x" + std::to_string(reward->count));
            // A fragment with no id or an unknown one shows its count alone, with the template's
            // icon and name. Collect pays nothing for such a row.
            if (reward->type_id > 0)
                if (FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(reward->type_id))
                {
                    if (grade)
                    {
                        grade->gameObject()->SetActive(true);
                        SetText(grade, frag->_level);
                    }
                    if (Image* bg = go->GetComponent<Image>())
                        bg->SetColor(Color(frag->_color));
                    if (Text* label = Of<Text>(name))
                    {
                        if (!loc.IsChinese())
                            label->SetFontSize(23);
                        label->SetText(loc.GetValue("comm_frag_name", {frag->name}));
                    }
                    iconName = "frag" + std::to_string(reward->type_id);
                }
        }
        // With no icon name, or no such sprite in the atlas, the template's picture stays. The
        // native size comes from the sprite, so the sprite is set first.
        if (Image* img = Of<Image>(icon); img && !iconName.empty())
            if (std::shared_ptr<Sprite> sprite = Icon(iconName))
            {
                img->SetSprite(sprite);
                img->SetNativeSize();
            }
        rt->SetAnchoredPosition(GridPosition(placed));
        rt->SetLocalScale(Vector3::zero());
        ++placed;
    }
    // A single short row is centred and moved down to the box.
    if (placed > 0 && placed < kColumns)
    {
        // Two items sit at x 0 and 225, so moving the list to -112.5 puts them at -112.5 and
        // 112.5; one item needs no shift. The 120 is taken off the template's own y.
        Vector2 at = list->anchoredPosition();
        at.x = placed == 2 ? -kColumnStep / 2 : 0;
        at.y -= 120;
        list->SetAnchoredPosition(at);
    }
}

void OpenBoxPopCtr::ShowList()
{
    RectTransform* list = listContainer.get();
    if (!list)
        return;
    // The box's position in the list's own coordinates, raised by 20. With the box at (0, -640)
    // and the list at (-112.5, -20) it is (112.5, -600). InitList must have moved the list
    // already, or the rows would start off the box.
    const Vector2 from = (openBox ? openBox->anchoredPosition() : Vector2()) - list->anchoredPosition() + Vector2(0, 20);
    for (int i = 0; i < list->childCount(); ++i)
    {
        auto* rt = dynamic_cast<RectTransform*>(list->GetChild(i));
        if (!rt)
            continue;
        // The grid place has to be read before the row is moved onto the box, as it is the tween's
        // target.
        const Vector2 to = rt->anchoredPosition();
        const float delay = static_cast<float>(i) * kRevealStep;
        rt->SetAnchoredPosition(from);
        TweenAnchorPos(rt, to, 0.3f).Delay(delay).Ease(Ease::OutCubic);
        TweenScale(rt, 1.0f, 0.2f).Delay(delay);
        AudioManager::Instance()->PlaySoundEffect(kItemSound, 1, delay);
    }
}

void OpenBoxPopCtr::Collect(int rate)
{
    if (_paid)
        return;
    // Set before anything is paid, so a second call, even one made from OnCollected, returns at
    // once.
    _paid = true;
    bool coinsChanged = false;
    // A 64-bit factor keeps the product from overflowing: 2 * 1500000000 stays 3000000000.
    const int64_t times = rate;
    int shown = 0;
    for (const MapRewardVO& row : Rewards)
    {
        const MapRewardVO* reward = &row;
        const int64_t amount = times * reward->count;
        if (reward->type == GameConst::REWARD_TYPE_COIN)
        {
            GameData::AddCoin(amount);
            coinsChanged = true;
        }
        else if (reward->type == GameConst::REWARD_TYPE_DIAMOND)
        {
            GameData::SetDiamond(AddClamped(GameData::Diamond(), amount));
            // The flight is only for show: the diamonds are already added, and without a top bar
            // it is skipped. Without a row it starts from the popup's own position.
            if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            {
                Transform* item = listContainer ? ChildAt(listContainer.get(), shown) : nullptr;
                bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND,
                                 item ? item->position() : transform()->position(), 3);
            }
        }
        else if (IsFragment(*reward) && reward->type_id > 0)
        {
            if (FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(reward->type_id))
                GameData::AddFragCount(frag->id, amount);
        }
        ++shown;
    }
    // mapVO is only tested here, never read; a box without one is recorded under "store", and a
    // missing boxVO gives id 0.
    GameData::SaveReceivedMapReward(boxVO ? boxVO->id : 0, mapVO ? "" : "store");
    if (coinsChanged)
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShowCoin();
    // Saving comes before the callback, so OnCollected runs with the payout and the received mark
    // already written.
    Prefs::Save();
    if (OnCollected)
        OnCollected();
}

// Collect would ignore a second tap by itself, but StartClose would not; the check here keeps a
// second closing routine from starting.
void OpenBoxPopCtr::OnClickClose()
{
    if (_paid)
        return;
    Collect(1);
    StartClose();
}

void OpenBoxPopCtr::OnClickVideo()
{
    if (_paid)
        return;
    Ref<OpenBoxPopCtr> self(this);
    // The callbacks hold a Ref because the popup may be destroyed before the video ends.
    // stillWanted turns false once the plain collect has paid, so the doubled payout is no longer
    // asked for.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_paid; },
                         .onGranted =
                             [self] {
                                 if (OpenBoxPopCtr* me = self.get())
                                 {
                                     me->Collect(2);
                                     me->StartClose();
                                     // The event carries the box's label, which the shared path
                                     // does not send: it goes out with the payout.
                                     InternalSDK::LogEventWithName("video_openbox_success",
                                                                   {{"type", me->EventBoxType}});
                                 }
                             }});
}

// The block goes on before the fade starts, undoing what the opening switched off at its end.
void OpenBoxPopCtr::StartClose()
{
    if (GameObject* b = block.get())
        b->SetActive(true);
    StartCoroutine(CloseAnim(Ref<OpenBoxPopCtr>(this)));
}

// Fades the whole popup through the CanvasGroup on its root; without that component it is
// destroyed with no fade.
Routine OpenBoxPopCtr::CloseAnim(Ref<OpenBoxPopCtr> self)
{
    OpenBoxPopCtr* me = self.get();
    if (auto* group = me->gameObject()->GetComponent<CanvasGroup>())
        co_await WaitTween(TweenAlpha(group, 0.0f, 0.35f));
    if ((me = self.get()))
        Destroy(me->gameObject());
    // Pairs with ShowBanner at the top of OpenRoutine. It stands outside the check above, so it
    // does not depend on the popup still being there.
    PluginManager::Instance()->RemoveBanner();
}
