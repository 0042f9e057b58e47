/*
 * Paints one store offer, keeps its daily count and wait, and pays it out. Init needs Data and
 * ParentCtr; for a video offer it calls CountTime, which reads the saved count and stamp and grays
 * the button, starts _timer or frees the button. FixedUpdate advances the timer and paints the
 * countdown. A click goes through OnClickBtn to OnVideo or BuyWithDiamonds; offers that pay a box
 * go on to OpenBox, whose callback settles the price or the video at payout. For a used video
 * ReduceCount saves first, and CountTime then repaints from what was saved.
 */
#include "home/store/TankStoreBoxItemCtr.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/Types.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/math/Vector3.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home/store/StorePopCtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankStoreBoxItemCtr);

using namespace engine;

namespace
{
constexpr int kFlyDiamonds = 3;
constexpr float kTipRise = 100;

void SetShown(GameObject* go, bool shown)
{
    if (go && go->activeSelf() != shown)
        go->SetActive(shown);
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not replaced again. The searched text must not be empty. With "%d" and
    // "1.5K", "%d coins" becomes "1.5K coins".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
} // namespace

bool TankStoreBoxItemCtr::BoxPending(int offerId)
{
    // The map is static, so a box opened from an earlier store panel still blocks its offer after
    // the store is reopened. Entries are not erased: one whose popup is gone reads null and counts
    // as no box, and the next box of the offer overwrites it.
    auto it = s_pendingBoxes.find(offerId);
    return it != s_pendingBoxes.end() && it->second.get() != nullptr;
}

void TankStoreBoxItemCtr::Awake()
{
    // The handler holds a Ref, so a click that arrives after the cell is gone finds null and does
    // nothing.
    if (ButtonEffect* b = button.get())
        b->onClick.Add([self = Ref<TankStoreBoxItemCtr>(this)] {
            if (TankStoreBoxItemCtr* item = self.get())
                item->OnClickBtn();
        });
}

// ---------------------------------------------------------------------------------------------
// Set-up

void TankStoreBoxItemCtr::SetButtonIcon(const char* sprite)
{
    Image* image = btnIcon.get();
    StorePopCtr* parent = ParentCtr.get();
    if (!image || !parent || !parent->commAtlas)
        return;
    image->SetSprite(parent->commAtlas->GetSprite(sprite));
    if (image->sprite())
        image->SetNativeSize();
}

void TankStoreBoxItemCtr::SetBtnTxtX(float x)
{
    if (Text* t = btnTxt.get())
        if (auto* rt = dynamic_cast<RectTransform*>(t->transform()); rt && rt->anchoredPosition().x != x)
            rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

void TankStoreBoxItemCtr::SetInteractive(bool value)
{
    if (ButtonEffect* b = button.get())
        b->SetInteractive(value);
}

bool TankStoreBoxItemCtr::Interactive() const
{
    ButtonEffect* b = button.get();
    return b && b->Interactive();
}

void TankStoreBoxItemCtr::Init()
{
    if (!Data)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    SetShown(dot.get(), false);
    if (Image* image = icon.get())
        if (StorePopCtr* parent = ParentCtr.get(); parent && parent->commAtlas)
        {
            std::shared_ptr<Sprite> sprite = parent->commAtlas->GetSprite("storeIcon" + std::to_string(Data->id));
            if (sprite != image->sprite())
            {
                image->SetSprite(sprite);
                if (sprite)
                    image->SetNativeSize();
            }
        }
    if (Text* t = txtName.get())
        t->SetText(Data->name);
    if (Text* t = txtDes.get())
        t->SetText(Data->describe);
    if (Data->timesOneDay <= 1)
        if (Text* t = txtTimes.get())
            t->SetText("");

    if (Data->watchad)
    {
        SetButtonIcon("ads");
        if (Text* t = btnTxt.get())
            t->SetText(loc.GetValue("storepop_free"));
        CountTime();
    }
    else if (Data->costDiamond > 0)
    {
        SetButtonIcon("diamond");
        if (Text* t = btnTxt.get())
            t->SetText(std::to_string(Data->costDiamond));
    }
    // Has to come after the name is set: a coin offer's name can hold a %d, which UpdateCoin
    // replaces with the amount. Other types return from it at once.
    UpdateCoin();
}

void TankStoreBoxItemCtr::UpdateCoin()
{
    if (!Data || Data->type != StoreType::Coin_Store)
        return;
    // The amount is kept in _exchangeCoin because a diamond purchase pays this stored value, the
    // same one the name shows. An empty value list gives a time of 0.
    _exchangeCoin = MergeModel::GetInstance().GetOfflineCoinByTime(Data->value.empty() ? 0 : Data->value[0]);
    if (Text* t = txtName.get())
        t->SetText(ReplaceAll(Data->name, "%d", GameUtil::ToShort(_exchangeCoin)));
    if (RectTransform* light = lighting.get())
        light->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Daily count and the wait between videos

void TankStoreBoxItemCtr::CountTime()
{
    const int id = Data->id;
    const int times = Data->timesOneDay;
    const std::string today = MyGameTimer::GetTodayDateString();
    int n = Prefs::GetInt(CountKey(id), times);
    // A new date or a saved count above the limit restarts the day. With a limit of 5, a saved 7
    // from today becomes 5, while a saved 3 is kept.
    if (Prefs::GetString(TodayKey(id), "") != today || n > times)
    {
        n = times;
        Prefs::SetString(TodayKey(id), today);
        Prefs::SetInt(CountKey(id), n);
    }
    if (Text* t = txtTimes.get())
        t->SetText(LocalizationModel::GetInstance().GetValue("storepop_reeset_time") + "<b>" + std::to_string(n) +
                   " / " + std::to_string(times) + "</b>");
    if (n <= 0)
    {
        // The day is used up, so no countdown is needed. Text, offset and icon are restored here
        // because FixedUpdate may have replaced them with the countdown.
        _timer.reset();
        SetInteractive(false);
        if (Text* t = btnTxt.get())
            t->SetText(LocalizationModel::GetInstance().GetValue("storepop_free"));
        SetBtnTxtX(kBtnTxtX);
        if (Image* image = btnIcon.get())
            SetShown(image->gameObject(), true);
    }
    else
    {
        // No video used today: no wait either.
        if (n >= times)
            Prefs::DeleteKey(WaitKey(id));
        const int now = MyGameTimer::From1970Timestamp();
        int until = Prefs::GetInt(WaitKey(id), now);
        // The difference is taken in 64 bits so that extreme values cannot overflow an int. With
        // now at 1000, a saved stamp of 5000 is 4000 ahead, more than 180, so it becomes 1180; a
        // stamp of 1100 is kept and leaves 100 seconds.
        if (until - static_cast<int64_t>(now) > kVideoWait)
        {
            // Written when the clock read later than now: one wait at most from here.
            until = now + kVideoWait;
            Prefs::SetInt(WaitKey(id), until);
        }
        if (now < until)
        {
            // A timer that already runs is set to the new rest instead of being replaced. Its
            // callback can hold a plain this because the cell owns the timer, so the timer does
            // not outlive it.
            if (_timer)
                _timer->Reset(until - now);
            else
                _timer = std::make_unique<MyGameTimer>(until - now, [this] { OnTimerCompleted(); });
            SetInteractive(false);
        }
        else
        {
            OnTimerCompleted();
            _timer.reset();
        }
    }
    Prefs::Save();
}

void TankStoreBoxItemCtr::OnTimerCompleted()
{
    if (!Data)
        return;
    SetBtnTxtX(kBtnTxtX);
    if (Text* t = btnTxt.get())
        t->SetText(LocalizationModel::GetInstance().GetValue("storepop_free"));
    if (Image* image = btnIcon.get())
        SetShown(image->gameObject(), true);
    // The end of the wait does not free the button by itself: the saved count must still be above
    // 0.
    SetInteractive(Prefs::GetInt(CountKey(Data->id), Data->timesOneDay) > 0);
    // The timer itself is dropped by whoever ran it, once its step has returned.
}

void TankStoreBoxItemCtr::ReduceCount(int id, int timesOneDay)
{
    // An absent count reads as timesOneDay, so the first video of an offer with 5 a day saves 4.
    // The method is static and takes plain values, so a box that pays out after the store was
    // closed can still call it.
    Prefs::SetInt(CountKey(id), Prefs::GetInt(CountKey(id), timesOneDay) - 1);
    Prefs::SetInt(WaitKey(id), MyGameTimer::From1970Timestamp() + kVideoWait);
    Prefs::Save();
}

void TankStoreBoxItemCtr::FixedUpdate()
{
    if (_timer)
    {
        // The countdown is painted before Update, since Update can end the wait and call
        // OnTimerCompleted, which puts the icon, the offset and the text back. Painted afterwards,
        // the countdown would cover the restored button.
        SetBtnTxtX(0);
        if (Image* image = btnIcon.get())
            SetShown(image->gameObject(), false);
        if (Text* t = btnTxt.get())
            t->SetText(_timer->GetTimeString2());
        _timer->Update();
        if (_timer && _timer->IsCompleted())
            _timer.reset();
    }
    if (RectTransform* light = lighting.get(); light && light->gameObject()->activeSelf())
        light->Rotate(Vector3::forward(), 1, Space::Self);
    SetShown(dot.get(), Interactive());
}

// ---------------------------------------------------------------------------------------------
// Buying

void TankStoreBoxItemCtr::OnClickBtn()
{
    if (_timer || !Data)
        return;
    if (Data->watchad)
    {
        // A spent day is refused here too, not only by the gray button.
        if (!Interactive())
            return;
        // A box of this offer still open answers first.
        if (BoxPending(Data->id))
            return;
        OnVideo();
        return;
    }
    if (Data->costDiamond <= 0)
        return;
    if (GameData::Diamond() < Data->costDiamond)
    {
        GameTipCtr::Show(LocalizationModel::GetInstance().GetValue("storepop_no_diamond"), 0, 300);
        return;
    }
    // Coins are paid on the spot without a box, so a coin offer can be bought again at once.
    if (Data->type != StoreType::Coin_Store && BoxPending(Data->id))
        return;
    InternalSDK::LogEventWithName("buy_store_" + std::to_string(Data->id), {{"type", "diamond"}, {"name", Data->name}});
    BuyWithDiamonds();
}

void TankStoreBoxItemCtr::BuyWithDiamonds()
{
    // Copied out because the box may pay out after this cell is gone; the callback uses no member
    // of it.
    const int id = Data->id;
    const int cost = Data->costDiamond;
    if (Data->type == StoreType::Coin_Store)
    {
        AudioManager::Instance()->PlaySoundEffect(kBuyCoinSound, 1.0f, 0.0f, true);
        GameData::SetDiamond(GameData::Diamond() - cost);
        GameData::AddCoin(_exchangeCoin);
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
        ShowCoinTip(_exchangeCoin);
        TaskModel::GetInstance().AddTaskCount(TaskType::ExchangeCoin, 1);
        return;
    }
    // The price is taken when the box pays out, so it is checked again then: the balance may have
    // changed meanwhile, and it never goes below zero.
    OpenBox(kDiamondBox, [id, cost] {
        const int have = GameData::Diamond();
        // With 30 diamonds left and a cost of 50, a warning is logged and the balance becomes 0;
        // with 80 left it becomes 30.
        if (have < cost)
            Debug::LogWarning("TankStoreBoxItemCtr: offer " + std::to_string(id) + " costs " + std::to_string(cost) +
                              " diamonds but " + std::to_string(have) + " are left at payout; all are taken");
        GameData::SetDiamond(std::max(0, have - cost));
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
    });
}

void TankStoreBoxItemCtr::OnVideo()
{
    Ref<TankStoreBoxItemCtr> self(this);
    const StoreVO* offer = Data;
    const std::string id = std::to_string(offer->id);
    const std::string name = offer->name;
    RewardedVideo::Show(
        {.owner = this,
         .onGranted =
             [self] {
                 if (TankStoreBoxItemCtr* item = self.get())
                     switch (item->Data->type)
                     {
                     case StoreType::Reward_Diamond:
                     {
                         // The first value is the amount, and an empty list grants 0. The balance
                         // is set before the flight, so the flying icons are only for show and a
                         // missing top bar costs the player nothing.
                         const int diamonds = item->Data->value.empty() ? 0 : item->Data->value[0];
                         GameData::SetDiamond(GameData::Diamond() + diamonds);
                         if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
                         {
                             Transform* from = item->icon ? item->icon->transform() : item->transform();
                             bar->FlyToTopBar(HomeTopBarCtr::FlyIconType::DIAMOND, from->position(), kFlyDiamonds);
                         }
                         ReduceCount(item->Data->id, item->Data->timesOneDay);
                         item->CountTime();
                         break;
                     }
                     case StoreType::Reward_OpenBox:
                     {
                         const int offerId = item->Data->id;
                         const int times = item->Data->timesOneDay;
                         // The video counts once the box has paid out, whether or not the store
                         // is still open then.
                         item->OpenBox(kVideoBox, [self, offerId, times] {
                             ReduceCount(offerId, times);
                             if (TankStoreBoxItemCtr* it = self.get())
                                 it->CountTime();
                         });
                         break;
                     }
                     case StoreType::Coin_Store:
                     {
                         // Coins for a video: the amount its name shows.
                         item->UpdateCoin();
                         GameData::AddCoin(item->_exchangeCoin);
                         if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
                             bar->UpdateShow();
                         item->ShowCoinTip(item->_exchangeCoin);
                         ReduceCount(item->Data->id, item->Data->timesOneDay);
                         item->CountTime();
                         break;
                     }
                     default:
                         Debug::LogWarning("TankStoreBoxItemCtr: offer " + std::to_string(item->Data->id) +
                                           " has no reward of its type; nothing granted");
                         break;
                     }
             },
         .successEvent = "video_store_" + id + "_success",
         .successParams = [name] { return std::map<std::string, std::string>{{"name", name}}; },
         .afterSuccess =
             [id, name] {
                 InternalSDK::LogEventWithName("buy_store_" + id, {{"type", "video"}, {"name", name}});
             }});
}

GameObject* TankStoreBoxItemCtr::OpenBox(const std::string& boxType, std::function<void()> onCollected)
{
    // Null entries are left out first, so the draw is among real boxes. With no box or no
    // HomeUICtr the method returns before the callback is handed on, so no price is taken and no
    // video is counted.
    std::vector<MapBoxVO*> boxes;
    for (MapBoxVO* box : StoreModel::GetInstance().RewardsBox(*Data))
        if (box)
            boxes.push_back(box);
    HomeUICtr* home = HomeUICtr::Instance();
    if (boxes.empty() || !home)
    {
        Debug::LogError("TankStoreBoxItemCtr: offer " + std::to_string(Data->id) + " has no box to open");
        return nullptr;
    }
    MapBoxVO* box = boxes[static_cast<size_t>(Random::Range(0, static_cast<int>(boxes.size())))];
    GameObject* pop = home->ShowOpenBox(nullptr, box, boxType, std::string(kBoxEvent) + std::to_string(Data->id),
                                        std::move(onCollected));
    // Remembered per offer, so BoxPending refuses a second box until this popup is gone. If no
    // popup came, the offer is not blocked.
    if (pop)
        s_pendingBoxes[Data->id] = Ref<GameObject>(pop);
    return pop;
}

void TankStoreBoxItemCtr::ShowCoinTip(int64_t coins)
{
    MergeViewCtr* board = MergeViewCtr::Instance();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!board || !pool || !board->mergeCellCoinTipPrefab)
        return;
    Transform* tip = pool->Get(board->mergeCellCoinTipPrefab->gameObject(), 5);
    if (!tip)
        return;
    tip->SetParent(transform(), false);
    // A pooled tip may come back with tweens from its last use and an alpha of 0, so both are
    // reset before the new animation starts.
    KillTweensOf(tip);
    auto* group = tip->gameObject()->GetComponent<CanvasGroup>();
    if (group)
    {
        KillTweensOf(group);
        group->SetAlpha(1);
    }
    tip->SetLocalScale(Vector3::zero());
    float shift = 0;
    if (Text* text = tip->gameObject()->GetComponentInChildren<Text>())
    {
        text->SetText("+" + GameUtil::ToShort(coins));
        auto* rt = static_cast<RectTransform*>(text->transform());
        // preferredWidth depends on the text, so it is read after SetText. A preferred width of
        // 100 and a rect width of 65 give (100 + 65 - 45) * 0.5 = 60, and the tip starts 60 to the
        // left of the button.
        shift = (text->preferredWidth() + rt->rect().width - 45) * 0.5f;
    }
    Vector3 from = button ? button->transform()->localPosition() : Vector3::zero();
    Vector3 at = from - Vector3(shift, 0, 0);
    tip->SetLocalPosition(at);
    TweenScale(tip, 1.0f, 0.2f).Ease(Ease::OutCubic);
    TweenLocalMove(tip, at + Vector3(0, kTipRise, 0), 1.0f).Ease(Ease::OutCubic);
    Ref<Transform> tipRef(tip);
    auto back = [tipRef] {
        if (VexelPoolManager* p = VexelPoolManager::Instance())
            p->BackToPool(tipRef.get());
    };
    // The fade waits 0.61 s and takes 0.6 s, so the tip goes back after 1.21 s, when the 1 s rise
    // has ended. Without a CanvasGroup there is nothing to fade, and the sequence waits the same
    // 1.21 s so that the tip still returns to the pool.
    if (group)
        TweenAlpha(group, 0, 0.6f).Delay(0.61f).OnComplete(back);
    else
        Sequence::Create().AppendInterval(1.21f).AppendCallback(back).SetTarget(tip);
}
