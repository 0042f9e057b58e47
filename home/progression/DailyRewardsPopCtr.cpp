/*
 * Shows the week's rewards as a grid of cards, highlights today's and pays it at most once, plain
 * or doubled after a rewarded video. Start binds the buttons and runs OpenRoutine, which hides the
 * parts, has InitList build the cards and then brings everything in. Both paying buttons end in
 * OnClickCollect, which hands today's row and bet to the model and goes on to StartClose; the
 * close button goes to StartClose directly, without paying. TodayRewards is the row they all
 * share, and _collected and _closing keep a second tap or a late video answer from acting again.
 * CloseAnim destroys the popup, then moves on to the drone guide unless a showcase has taken that
 * over.
 */
#include "home/progression/DailyRewardsPopCtr.h"

#include <algorithm>
#include <string>

#include "battle/popups/UnlockNewTankPopCtr.h"
#include "core/data/GameData.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(DailyRewardsPopCtr);

using namespace engine;

namespace
{
const Color kTodayName{1.0f, 0.86f, 0.2f, 1.0f};

// These types take the separate path in OnClickVideo: no video, bet 1 and a showcase afterwards.
bool IsTankOrDrone(DailyRewardsType t)
{
    return t == DailyRewardsType::Tank || t == DailyRewardsType::Drone;
}

Transform* Child(Transform* card, const char* name)
{
    return card ? card->Find(name) : nullptr;
}

// An index out of range gives null instead of reaching GetChild. LastChild counts on this for a
// card with no children, where it asks for index -1.
Transform* ChildAt(Transform* card, int index)
{
    return card && index >= 0 && index < card->childCount() ? card->GetChild(index) : nullptr;
}

Transform* LastChild(Transform* card)
{
    return card ? ChildAt(card, card->childCount() - 1) : nullptr;
}

Text* TextOf(Transform* t)
{
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

Image* ImageOf(Transform* t)
{
    return t ? t->gameObject()->GetComponent<Image>() : nullptr;
}

// A tank's or drone's picture is 220 x 180 with its level cues in the corners, wider than a card:
// at its native size it would hang over the card's edges. It is shrunk (never grown) to fit its
// light's glow, or the card without one.
void FitIcon(Transform* icon, RectTransform* card, Transform* light)
{
    auto* rt = dynamic_cast<RectTransform*>(icon);
    auto* glow = dynamic_cast<RectTransform*>(light);
    if (!rt || !card)
        return;
    const Vector2 size = rt->sizeDelta();
    // The picture may fill the whole glow, but only nine tenths of the card when there is no glow,
    // which leaves a margin.
    const Vector2 room = glow ? glow->sizeDelta() : card->sizeDelta() * 0.9f;
    if (size.x <= 0 || size.y <= 0)
        return;
    // The current scale is one of the candidates, which is why the icon cannot grow. A 220 x 180
    // picture at scale 1 with a 110 x 110 glow gives min(1, 0.5, 0.61), so 0.5. The size check
    // above keeps the divisions away from zero.
    const float scale = std::min({icon->localScale().x, room.x / size.x, room.y / size.y});
    icon->SetLocalScale({scale, scale, scale});
}

// A fragment's picture (96 x 96) is shrunk into the room between its quality above and its count
// below, centred there: at its native size the quality read over its top and the count over its
// quality dots.
void FitBetween(Transform* icon, Transform* above, Transform* below)
{
    constexpr float kGap = 4;
    auto* rt = dynamic_cast<RectTransform*>(icon);
    auto* top = dynamic_cast<RectTransform*>(above);
    auto* bottom = dynamic_cast<RectTransform*>(below);
    if (!rt || !top || !bottom || rt->sizeDelta().x <= 0 || rt->sizeDelta().y <= 0)
        return;
    // The three share the card's centre as anchor and pivot.
    const float high = top->anchoredPosition().y - top->sizeDelta().y / 2 - kGap;
    const float low = bottom->anchoredPosition().y + bottom->sizeDelta().y / 2 + kGap;
    // Texts that touch or overlap leave no room, and going on would give the picture a zero or
    // negative size.
    if (high <= low)
        return;
    const Vector2 size = rt->sizeDelta();
    // The height of the gap limits both sides, so the picture keeps its proportions. With 75 units
    // free, a 96 x 96 picture becomes 75 x 75, and for a high of 41 and a low of -34 its centre
    // goes to y 3.5. Unlike FitIcon, this changes the size and leaves the scale alone.
    rt->SetSizeDelta(size * std::min({1.0f, (high - low) / size.y, (high - low) / size.x}));
    rt->SetAnchoredPosition({rt->anchoredPosition().x, (high + low) / 2});
}

void SetActive(Transform* t, bool on)
{
    if (t)
        t->gameObject()->SetActive(on);
}

void SetText(Transform* t, const std::string& s)
{
    if (Text* text = TextOf(t))
        text->SetText(s);
}

std::string DayName(int day)
{
    return LocalizationModel::GetInstance().GetValue("dailypop_day", {std::to_string(day)});
}

std::string CountText(int count)
{
    return "x" + GameUtil::ToShort(count);
}
} // namespace

SmallPopAnim DailyRewardsPopCtr::Anim() const
{
    SmallPopAnim anim;
    anim.block = block;
    anim.mask = mask;
    anim.container = container;
    // The block goes as the panel starts to pop; the buttons follow on their own delays.
    anim.waitForPanel = false;
    return anim;
}

void DailyRewardsPopCtr::Start()
{
    BindClick(btnVideo.get(), this, &DailyRewardsPopCtr::OnClickVideo);
    BindClick(btnCollect.get(), this, &DailyRewardsPopCtr::OnClickCollect);
    BindClick(btnClose.get(), this, &DailyRewardsPopCtr::OnClickClose);
    // The routine holds a Ref instead of a bare pointer because the popup can be destroyed while
    // it waits; it checks the Ref again after each wait.
    StartCoroutine(OpenRoutine(Ref<DailyRewardsPopCtr>(this)));
}

RectTransform* DailyRewardsPopCtr::TodayCard() const
{
    RectTransform* items = itemsContainer.get();
    if (!items || !TodayRewards)
        return nullptr;
    // Finds the card by its position: id 3 is child 2. This holds only while the children of
    // itemsContainer stand in id order with nothing ahead of them, so a change to how InitList
    // orders the cards must be matched here.
    return dynamic_cast<RectTransform*>(ChildAt(items, TodayRewards->id - 1));
}

Routine DailyRewardsPopCtr::OpenRoutine(Ref<DailyRewardsPopCtr> self)
{
    DailyRewardsPopCtr* me = self.get();
    // A row set beforehand is kept; the model is asked only when there is none. The result may
    // still be null, which the code below treats like a day already received.
    if (!me->TodayRewards)
        me->TodayRewards = DailyRewardsModel::GetInstance().GetRewards();
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (!loc.IsChinese())
    {
        // The English title is wider: its picture makes room.
        if (auto* img = dynamic_cast<RectTransform*>(Child(me->container.get(), "Title/Image")))
        {
            Vector2 p = img->anchoredPosition();
            img->SetAnchoredPosition({p.x - 65, p.y});
        }
    }
    SmallPopAnim anim = me->Anim();
    anim.Prepare();
    // The card templates are hidden here; InitList switches each card it uses back on.
    for (RectTransform* t : {me->itemPrefab.get(), me->day2Prefab.get(), me->day7Prefab.get()})
        SetActive(t, false);
    // These starting states are set before the first wait, because the tweens after the panel
    // opens run from them to the final look.
    if (ButtonEffect* v = me->btnVideo.get())
        v->transform()->SetLocalScale({0, 0, 0});
    if (ButtonEffect* c = me->btnCollect.get())
    {
        c->SetInteractive(false);
        if (Graphic* g = c->gameObject()->GetComponent<Graphic>())
            g->SetColor({1, 1, 1, 0});
    }
    if (CanvasGroup* title = me->titleBar.get())
    {
        title->SetAlpha(0);
        if (auto* rt = dynamic_cast<RectTransform*>(title->transform()))
        {
            // The resting place is saved before the title is lifted by 80, since the tween further
            // down needs it as its target.
            me->_titlePos = rt->anchoredPosition();
            rt->SetAnchoredPosition({me->_titlePos.x, me->_titlePos.y + 80});
        }
    }
    if (RectTransform* flag = me->receivedFlag.get())
        flag->SetLocalScale({0, 0, 0});

    DailyRewardsVO* today = me->TodayRewards;
    // Read once and kept across the waits, so that the second half of the routine animates the
    // same controls that this half lays out, even if Received changes in between.
    bool received = today && today->Received;
    if (received || !today)
    {
        SetActive(me->receivedFlag.get(), true);
        SetActive(me->btnCollect ? me->btnCollect->transform() : nullptr, false);
        SetActive(me->btnVideo ? me->btnVideo->transform() : nullptr, false);
    }
    else if (IsTankOrDrone(today->type))
    {
        // The video button becomes a plain receive button: these days are never doubled.
        SetActive(me->btnCollect ? me->btnCollect->transform() : nullptr, false);
        if (ButtonEffect* v = me->btnVideo.get())
        {
            if (auto* rt = dynamic_cast<RectTransform*>(v->transform()))
                rt->SetAnchoredPosition({rt->anchoredPosition().x, 114});
            SetActive(Child(v->transform(), "Icon"), false);
            Transform* label = Child(v->transform(), "Text");
            SetText(label, loc.GetValue("comm_receive"));
            // With the icon hidden the label no longer shares the button, so it moves to x 0.
            if (auto* rt = dynamic_cast<RectTransform*>(label))
                rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
        }
    }

    co_await NextFrame();
    me = self.get();
    if (!me)
        co_return;
    // The cards are built before the panel pops, so they scale in together with it.
    me->InitList();
    // Returns once the mask is up and the panel starts to pop; the rest comes in meanwhile.
    co_await SmallPopAnim::Open(anim);
    me = self.get();
    // The close button works from Start on, so the popup may already be closing here. Stopping
    // then keeps new tweens off a panel that is shrinking, and the view event is not logged.
    if (!me || me->_closing)
        co_return;
    if (CanvasGroup* title = me->titleBar.get())
    {
        TweenAlpha(title, 1.0f, 0.3f).Delay(0.2f).Ease(Ease::OutCubic).SetTarget(title);
        if (auto* rt = dynamic_cast<RectTransform*>(title->transform()))
            TweenAnchorPos(rt, me->_titlePos, 0.4f).Delay(0.2f).Ease(Ease::OutCubic).SetTarget(rt);
    }

    if (received || !today)
    {
        if (RectTransform* flag = me->receivedFlag.get())
            TweenScale(flag, 1.0f, 0.5f).Delay(0.4f).Ease(Ease::OutBack).SetTarget(flag);
    }
    else
    {
        if (ButtonEffect* v = me->btnVideo.get())
        {
            Ref<ButtonEffect> video(v);
            // The idle effect waits for the end of this tween, so the two do not work on the
            // button's scale at the same time.
            TweenScale(v->transform(), 1.0f, 0.5f)
                .Delay(0.4f)
                .Ease(Ease::OutBack)
                .SetTarget(v->transform())
                .OnComplete(
                    [video]
                    {
                        if (ButtonEffect* b = video.get())
                            b->IdleScaleEffect();
                    });
        }
        if (ButtonEffect* c = me->btnCollect.get())
            if (Graphic* g = c->gameObject()->GetComponent<Graphic>())
            {
                // The x1 action shows up late and half transparent.
                Ref<ButtonEffect> collect(c);
                // Touches are accepted from 1.5 + 0.3 = 1.8 s on, well after the video button,
                // whose pop-in ends at 0.9 s.
                TweenAlpha(g, 0.5f, 0.3f)
                    .Delay(1.5f)
                    .SetTarget(g)
                    .OnComplete(
                        [collect]
                        {
                            ButtonEffect* b = collect.get();
                            if (!b)
                                return;
                            // Taking touches restyles the widget: keep it white and half transparent.
                            b->SetInteractive(true);
                            if (Graphic* label = b->gameObject()->GetComponent<Graphic>())
                                label->SetColor({1, 1, 1, 0.5f});
                        });
            }
    }
    InternalSDK::LogEventWithName("view_showpop_dailyrewards");
}

void DailyRewardsPopCtr::InitList()
{
    if (!TodayRewards)
        TodayRewards = DailyRewardsModel::GetInstance().GetRewards();
    RectTransform* items = itemsContainer.get();
    RectTransform* item = itemPrefab.get();
    if (!items || !item)
    {
        Debug::LogError("DailyRewardsPopCtr: the template has no day cards");
        return;
    }
    DailyRewardsModel& model = DailyRewardsModel::GetInstance();
    // The reward group selects one of two layouts. Group 1 has three columns, a big seventh card
    // and children found by name; the other has four columns of equal cards and children found by
    // index.
    const bool groupOne = model.RewardGroupIndex() == 1;
    const bool chinese = LocalizationModel::GetInstance().IsChinese();
    const int columns = groupOne ? 3 : 4;
    // Without a row for today this is 0, so rows with positive ids count as days to come and get
    // their mark hidden.
    const int todayId = TodayRewards ? TodayRewards->id : 0;
    const bool todayReceived = TodayRewards && TodayRewards->Received;
    LocalizationModel& loc = LocalizationModel::GetInstance();

    if (!groupOne)
        if (RectTransform* c = container.get())
            c->SetSizeDelta({c->sizeDelta().x, 800});

    // k is the row's place in the week, while column and line track the grid. The big card moves
    // only k, because it has a fixed place outside the grid.
    int k = 0;
    int column = 0;
    int line = 0;
    for (DailyRewardsVO& row : model.GetWeekRewards())
    {
        const bool tankOrDrone = IsTankOrDrone(row.type);
        const bool bigCard = groupOne && k == 6;
        RectTransform* card = nullptr;
        // The seventh card is the template object itself, not a copy, so it can be used just once.
        // The other cards are copies made under itemsContainer.
        if (bigCard)
            card = day7Prefab.get();
        else
        {
            // In group 1 a small tank or drone card is copied from day2Prefab; if that is not set,
            // the ordinary card serves instead.
            RectTransform* from = groupOne && tankOrDrone && day2Prefab ? day2Prefab.get() : item;
            GameObject* copy = Instantiate(from->gameObject(), items, false);
            card = dynamic_cast<RectTransform*>(copy->transform());
        }
        if (!card)
        {
            // k still advances for a card that could not be made, so the rows after it keep their
            // proper day numbers.
            ++k;
            continue;
        }
        // The big card was not created under itemsContainer, so it has to be moved there. Putting
        // each card last keeps the cards in row order, which the lookup in TodayCard depends on.
        card->SetParent(items, false);
        card->SetAsLastSibling();
        card->gameObject()->SetActive(true);
        card->SetLocalScale(item->localScale());
        card->SetLocalPosition({0, 0, 0});

        // In the layout read by index the order is icon, grade, count, name, with the mark last.
        // Reordering the template's children would put texts in the wrong places without an error.
        Transform* icon = groupOne ? Child(card, "Icon") : ChildAt(card, 0);
        Transform* name = groupOne ? Child(card, "TextName") : ChildAt(card, 3);
        Transform* grade = groupOne ? Child(card, "TextLevel") : ChildAt(card, 1);
        Transform* count = groupOne ? Child(card, "TextCount") : ChildAt(card, 2);
        Transform* mark = LastChild(card);
        // The indexed layout has no light, so SetActive skips it and FitIcon falls back on the
        // card's size.
        Transform* light = groupOne ? Child(card, "light") : nullptr;

        if (groupOne && k == 1)
        {
            SetText(name, DayName(2));
            // Clearing both pointers makes the later steps skip them: no count is written, and a
            // fragment here would get neither a grade text nor the fit between the two.
            grade = count = nullptr;
        }
        else if (bigCard)
        {
            card->SetLocalScale({1, 1, 1});
            if (row.type == DailyRewardsType::Drone)
            {
                // If the lookup finds nothing, the texts already in the template stay.
                if (DroneBasicVO* d = DroneModel::GetInstance().GetDroneBasicVOById(row.otherId))
                {
                    SetText(name, d->name);
                    SetText(Child(card, "TextDesc"), d->des);
                }
            }
            else if (row.type == DailyRewardsType::Tank)
            {
                if (TankBasicVO* t = TankModel::GetInstance().GetTankBasicVOById(row.otherId))
                {
                    SetText(name, t->name);
                    SetText(Child(card, "TextDesc"), t->des);
                }
                if (icon)
                    icon->SetLocalScale({0.75f, 0.75f, 0.75f});
            }
            grade = count = nullptr;
        }
        else
        {
            if (groupOne && row.type == DailyRewardsType::Drone && icon)
                icon->SetLocalScale({1.1f, 1.1f, 1.1f});
            SetText(name, DayName(k + 1));
        }

        if (bigCard)
            card->SetAnchoredPosition({245, -444});
        else
        {
            float x = groupOne ? 75 + 165.0f * column : 50 + 130.0f * column;
            card->SetAnchoredPosition({x, -60 - 180.0f * line});
            if (++column == columns)
            {
                column = 0;
                ++line;
            }
        }

        // Today's card shows its mark only once received, and later days hide it. Earlier days
        // keep the mark as the template has it and, for a tank or drone, lose their light.
        if (row.id == todayId)
        {
            if (Text* t = TextOf(name))
                t->SetColor(kTodayName);
            SetActive(mark, todayReceived);
            if (todayReceived)
            {
                // The big card keeps the name of its tank or drone in this text, so the notice for
                // today is left out there.
                if (!bigCard)
                    SetText(name, loc.GetValue("dailypop_today_received"));
                SetActive(light, false);
            }
            else
            {
                if (!bigCard)
                    SetText(name, loc.GetValue("dailypop_today"));
                // Pulses between the card's own scale and 1.1 times it without end. Being
                // relative, it suits the big card and the small ones alike; OnClickCollect stops
                // it when the reward is taken.
                TweenScale(card, card->localScale() * 1.1f, 0.4f)
                    .Ease(Ease::InOutSine)
                    .Loops(-1, LoopType::Yoyo)
                    .SetTarget(card);
            }
        }
        else if (row.id > todayId)
            SetActive(mark, false);
        else if (tankOrDrone)
            SetActive(light, false);

        if (count)
            SetText(count, CountText(row.count));

        // Stays null for a fragment, tank or drone whose otherId is below 1, for a tank or drone
        // outside group 1, and when the icon set needed is missing.
        std::shared_ptr<Sprite> sprite;
        switch (row.type)
        {
        case DailyRewardsType::Coin:
            sprite = fragIcons ? fragIcons->GetSprite("coinbig") : nullptr;
            break;
        case DailyRewardsType::Dimaond:
            sprite = fragIcons ? fragIcons->GetSprite("diamondbig") : nullptr;
            break;
        case DailyRewardsType::Fragment:
            if (row.otherId >= 1)
            {
                if (FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(row.otherId))
                {
                    if (Text* g = TextOf(grade))
                    {
                        g->gameObject()->SetActive(true);
                        g->SetText(frag->_level);
                        if (!chinese)
                            g->SetFontSize(groupOne ? 27 : 30);
                    }
                    // The fragment's colour parts are divided by 255 because Color takes them from
                    // 0 to 1: 255 becomes 1 and 51 becomes 0.2.
                    if (Image* bg = card->gameObject()->GetComponent<Image>())
                        bg->SetColor(Color{frag->_color.r / 255.0f, frag->_color.g / 255.0f,
                                           frag->_color.b / 255.0f, frag->_color.a / 255.0f});
                }
                sprite = fragIcons ? fragIcons->GetSprite("frag" + std::to_string(row.otherId)) : nullptr;
            }
            break;
        case DailyRewardsType::Tank:
            if (row.otherId >= 1 && groupOne && mergeIcons)
                sprite = mergeIcons->GetSprite("Tank" + std::to_string(row.otherId) + "_1");
            break;
        case DailyRewardsType::Drone:
            if (row.otherId >= 1 && groupOne && mergeIcons)
                sprite = mergeIcons->GetSprite("Drone" + std::to_string(row.otherId));
            break;
        }
        // A missing sprite leaves the template's icon.
        if (Image* img = ImageOf(icon); img && sprite)
        {
            img->SetSprite(sprite);
            // The native size must be set before fitting, since FitIcon and FitBetween both work
            // from the icon's current size.
            img->SetNativeSize();
            if (tankOrDrone)
                FitIcon(icon, card, light);
            else if (row.type == DailyRewardsType::Fragment && grade && count)
                FitBetween(icon, grade, count);
        }
        ++k;
    }
    if (RectTransform* d2 = day2Prefab.get())
    {
        // The copies have been made by now, so this template can go. Clearing the Ref makes a
        // later pass fall back on the ordinary card.
        Destroy(d2->gameObject());
        day2Prefab = nullptr;
    }
    // line grows only when a row is full, so 0 means that not even one was completed. The row
    // moves down 120; two cards also shift left by 65, half of the 130 column step, and a single
    // card goes to x 0. Three cards in the four-column layout keep their x.
    if (line == 0)
    {
        // Fewer cards than one line: centre them.
        Vector2 p = items->anchoredPosition();
        p.y -= 120;
        if (column == 2)
            p.x = -65;
        else if (column == 1)
            p.x = 0;
        items->SetAnchoredPosition(p);
    }
}

void DailyRewardsPopCtr::OnClickVideo()
{
    if (_closing || _collected || !TodayRewards || TodayRewards->Received)
        return;
    if (IsTankOrDrone(TodayRewards->type))
    {
        // OnClickCollect pays and starts the closing, and the showcase opens over that. The guard
        // at the top has to come first, or a second tap would open another showcase.
        bet = 1;
        OnClickCollect();
        OpenShowcase();
        return;
    }
    // The doubled count shows before the answer, and stays when the video is refused.
    if (RectTransform* card = TodayCard())
    {
        // Every card layout keeps its count text as child 2.
        SetText(ChildAt(card, 2), CountText(TodayRewards->count * 2));
    }
    Ref<DailyRewardsPopCtr> self(this);
    // The plain collect button and the close button can still be used after this call, so
    // stillWanted reports whether either has settled the matter, or whether the popup is gone.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_collected && !self->_closing; },
                         .onGranted =
                             [self]
                         {
                             // Must be set before OnClickCollect, which passes it to the model as
                             // the multiplier.
                             self->bet = 2;
                             self->OnClickCollect();
                         },
                         .successEvent = "video_dailyrewards_success"});
}

void DailyRewardsPopCtr::OnClickCollect()
{
    // Once: a second tap (or a late video answer) while closing must not pay again.
    if (_closing || _collected || !TodayRewards || TodayRewards->Received)
        return;
    // Set before anything is paid, so that a call coming back in during the payment stops at the
    // guard.
    _collected = true;
    RectTransform* card = TodayCard();
    if (card)
    {
        // Ends the endless pulse, which would otherwise go on while the mark shows and the popup
        // closes.
        KillTweensOf(card);
        SetActive(LastChild(card), true);
    }
    DailyRewardsModel::GetInstance().Collect(*TodayRewards, bet);
    TodayRewards->Received = true;
    HomeTopBarCtr* topBar = HomeTopBarCtr::Instance();
    if (TodayRewards->type == DailyRewardsType::Coin && topBar)
        topBar->UpdateShow();
    else if (TodayRewards->type == DailyRewardsType::Dimaond && topBar)
        topBar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, card ? card->position() : transform()->position(), 3);
    StartClose();
}

void DailyRewardsPopCtr::OpenShowcase()
{
    HomeUICtr* home = HomeUICtr::Instance();
    Ref<HomeUICtr> homeRef(home);
    // Without the showcase the drone tutorial step runs as the popup closes.
    if (!home || !UnlockNewTankPopCtr::Open(home->transform(), TodayRewards->otherId,
                                            TodayRewards->type == DailyRewardsType::Drone,
                                            [homeRef]
                                            {
                                                if (HomeUICtr* h = homeRef.get())
                                                    h->GuideDrone();
                                            }))
        return;
    // Tells CloseAnim to leave the drone guide to the showcase's callback, so that it does not run
    // from both. CloseAnim reads it after its tweens, which is why it can be set once the closing
    // has begun.
    _isGetankOrDrone = true;
}

void DailyRewardsPopCtr::OnClickClose()
{
    StartClose();
}

void DailyRewardsPopCtr::StartClose()
{
    if (_closing)
        return;
    // Closing also ends the chance to be paid: OnClickCollect and the video's stillWanted both
    // check this flag.
    _closing = true;
    if (GameObject* b = block.get())
        b->SetActive(true);
    // Run from the home screen's object when there is one: this popup is destroyed on the way.
    Ref<DailyRewardsPopCtr> self(this);
    StartCoroutine(CloseAnim(self));
}

Routine DailyRewardsPopCtr::CloseAnim(Ref<DailyRewardsPopCtr> self)
{
    DailyRewardsPopCtr* me = self.get();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    // Stops the tweens still running on the mask and, below, on the container, so that an early
    // close does not compete with the opening animation.
    if (Image* m = me->mask.get())
        KillTweensOf(m);
    if (RectTransform* c = me->container.get())
    {
        KillTweensOf(c);
        co_await WaitTween(TweenScale(c, 0.0f, kCloseDuration).Delay(kCloseDelay).Ease(Ease::InBack).SetTarget(c));
    }
    me = self.get();
    if (!me)
        co_return;
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0.0f, 0.15f).SetTarget(m));
    me = self.get();
    if (!me)
        co_return;
    // Copied to a local before Destroy; from there on the routine uses only this value and the
    // global objects, not the popup.
    const bool showcase = me->_isGetankOrDrone;
    Destroy(me->gameObject());
    PluginManager::Instance()->RemoveBanner();
    if (!showcase)
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->GuideDrone();
    // The figures are read at the end, after any payment this popup has made, and are sent even
    // when it was closed without collecting.
    const int tank = GameData::CurrTank();
    const int drone = GameData::CurrDrone();
    InternalSDK::LogEventWithName(
        "player_info",
        {{"diamond", std::to_string(GameData::Diamond())},
         {"coin", std::to_string(GameData::Coin())},
         {"exp", std::to_string(GameData::PlayerExp())},
         {"energy", std::to_string(GameData::Energy())},
         {"curr_tankid_lv", std::to_string(tank) + "_" + std::to_string(GameData::GetTankUsedLevel(tank))},
         {"curr_droneid_lv", std::to_string(drone) + "_" + std::to_string(GameData::GetDroneUsedLevel(drone))},
         {"play_days", std::to_string(GameData::PlayDays())},
         {"play_videos", std::to_string(GameData::WatchAd())}});
}
