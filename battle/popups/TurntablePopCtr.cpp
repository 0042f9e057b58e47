/*
 * Runs the wheel as a chain of coroutines and tween callbacks. Start binds the buttons and
 * launches the opening routine, which hides the parts, fills the free wheel and ends by showing
 * the turn button. A click then leads through the spin's completion callback to the payout, which
 * either swaps in the video wheel or schedules the close. The steps share the wheel rows and the
 * disc looked up while opening, so that lookup has to come before sectors are built or spun. The
 * popup can be destroyed during a wait, so the routines hold a Ref and test it again before
 * touching members.
 */
#include "battle/popups/TurntablePopCtr.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/hud/TankSceneUICtr.h"
#include "battle/popups/BattlePopups.h"
#include "core/data/GameData.h"
#include "core/data/models/TurntableModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TurntablePopCtr);

using namespace engine;

namespace
{
constexpr float kMaskAlpha = 0.65f;
constexpr float kNotchLift = 80;
constexpr float kTallLift = 40;
// Height divided by width. A 1080 x 2340 screen gives 2.17 and counts as tall, while 1080 x 1920
// gives 1.78 and does not.
constexpr float kTallScreen = 1.95f;
constexpr float kTipFade = 1;
// OnClickClose cancels the pending close by this key, so the Invoke in Collect has to use the same
// one.
constexpr const char* kCloseKey = "OnClickClose";
constexpr const char* kDiamondKey = "DelayUpdateDiamond";

void Show(Component* c, bool on)
{
    if (c)
        c->gameObject()->SetActive(on);
}

void PlaySound(const char* path)
{
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(path, 1);
}
} // namespace

TurntablePopCtr* TurntablePopCtr::Open(Transform* parent, std::function<void()> onClosed)
{
    auto* pop = BattlePopups::PlacePop<TurntablePopCtr>("TurntablePopCtr", kTemplatePath, parent,
                                                        BattlePopups::Child, 0);
    // onClosed is dropped uncalled here, so an opener that needs the run to go on must act on the
    // null itself.
    if (!pop)
        return nullptr;
    pop->OnClosed = std::move(onClosed);
    return pop;
}

void TurntablePopCtr::Start()
{
    BindClick(btnTurn.get(), this, &TurntablePopCtr::OnClickTurn);
    BindClick(btnVideo.get(), this, &TurntablePopCtr::OnClickVideo);
    BindClick(btnClose.get(), this, &TurntablePopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<TurntablePopCtr>(this)));
}

// _bannerAds is set only by OpenRoutine once the merge tutorial is done, so a popup shown before
// that leaves the banner alone.
void TurntablePopCtr::OnDestroy()
{
    // Only a popup that asked for the banner takes it away, and only through the manager it asked:
    // one gone already (the whole world torn down) is not made anew.
    if (PluginManager* ads = _bannerAds.get())
        ads->RemoveBanner();
}

// Null when the turntable is unset or its transform is not a RectTransform; callers then skip the
// wheel's animation.
RectTransform* TurntablePopCtr::TurntableRect() const
{
    CanvasGroup* g = turntable.get();
    return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
}

// Expects the wheel at scale 0 and alpha 0, as OpenRoutine and the shrink in ShowVideoTurn leave
// it. Only the scale tween is awaited: the fade takes 0.3 s against its 0.35 s, so both are over
// when the routine ends. Without a wheel it ends at once.
Routine TurntablePopCtr::GrowWheel(Ref<TurntablePopCtr> self)
{
    if (RectTransform* wheel = self ? self->TurntableRect() : nullptr)
    {
        TweenAlpha(self->turntable.get(), 1.0f, 0.3f);
        Tween grow = TweenScale(wheel, 1.0f, 0.35f).Ease(Ease::OutBack);
        co_await WaitTween(grow);
    }
}

// The button must not be null. Its scale is set to 0 before the tween starts, so it grows from
// nothing whatever scale it had.
Tween TurntablePopCtr::PopButton(ButtonEffect* button)
{
    button->gameObject()->SetActive(true);
    button->transform()->SetLocalScale({0, 0, 0});
    return TweenScale(button->transform(), 1.0f, 0.25f).Ease(Ease::OutBack);
}

Routine TurntablePopCtr::OpenRoutine(Ref<TurntablePopCtr> self)
{
    {
        TurntablePopCtr* me = self.get();
        // No banner while the player is still learning to merge.
        if (GameData::Guide_TankMerge_IsCompleted())
        {
            PluginManager* ads = PluginManager::Instance();
            ads->ShowBanner();
            me->_bannerAds = Ref<PluginManager>(ads);
        }
        // Has to run before InitFrees: ShowItems gives up when _turn is empty, and the wheel would
        // open without sectors.
        if (RectTransform* wheel = me->TurntableRect())
        {
            me->_turn = Ref<Transform>(wheel->Find("Trun"));
            me->_ok = Ref<Transform>(wheel->Find("OK"));
            wheel->SetLocalScale({0, 0, 0});
        }
        if (Transform* ok = me->_ok.get())
            ok->gameObject()->SetActive(false);
        if (Image* m = me->mask.get())
            m->SetColor(Color{0, 0, 0, 0});
        if (CanvasGroup* g = me->turntable.get())
            g->SetAlpha(0);
        if (RectTransform* title = me->titlebar.get())
        {
            title->SetLocalScale({0, 0, 0});
            // The notch is tested first, so a tall screen with a notch gets 80 and not 80 + 40.
            // The width test keeps the ratio from dividing by zero.
            float lift = 0;
            if (GameUtil::HaveNotch())
                lift = kNotchLift;
            else if (Screen::width() > 0 &&
                     static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > kTallScreen)
                lift = kTallLift;
            title->SetAnchoredPosition(title->anchoredPosition() + Vector2(0, lift));
        }
        Show(me->btnTurn.get(), false);
        Show(me->btnVideo.get(), false);
        Show(me->btnClose.get(), false);
        Show(me->itemTemplate.get(), false);
        // The sectors are built while the wheel is still at scale 0 and alpha 0, so the player
        // does not see them appear one by one.
        me->InitFrees();
        if (Image* m = me->mask.get())
        {
            Tween fade = TweenAlpha(m, kMaskAlpha, 0.1f);
            co_await WaitTween(fade);
        }
    }
    if (!self)
        co_return;
    if (RectTransform* title = self->titlebar.get())
    {
        Tween grow = TweenScale(title, 1.0f, 0.2f).Ease(Ease::OutBack);
        co_await WaitTween(grow);
    }
    if (!self)
        co_return;
    Routine grow = GrowWheel(self);
    co_await grow;
    TurntablePopCtr* me = self.get();
    if (!me)
        co_return;
    // Shown only after the wheel has grown, so no spin can start while the opening is still
    // running.
    if (ButtonEffect* turn = me->btnTurn.get())
        PopButton(turn);
    // Won diamonds fly from the top sector's icon, on the screen's middle line.
    if (Transform* disc = me->_turn.get(); disc && disc->childCount() > 0)
        if (Transform* icon = disc->GetChild(0)->Find("Icon"))
        {
            // Read after the growth on purpose: at scale 0 the sectors collapse onto one point and
            // the icon's position would be wrong. The disc still stands at 0 here, and the same
            // point serves the video wheel's prize too.
            me->_flyPos = icon->position();
            me->_flyPos.x = 0;
        }
    InternalSDK::LogEventWithName("view_showpop_turntable");
}

void TurntablePopCtr::InitFrees()
{
    _data = TurntableModel::GetInstance().GetFrees();
    _videoWheel = false;
    ShowItems();
}

void TurntablePopCtr::InitVideos()
{
    _data = TurntableModel::GetInstance().GetVideos();
    _videoWheel = true;
    if (RectTransform* title = titlebar.get())
        if (Text* t = title->gameObject()->GetComponentInChildren<Text>())
        {
            t->SetText(LocalizationModel::GetInstance().GetValue("turnable_title2"));
            t->SetColor(kVideoTitleColor);
        }
    const std::pair<Image*, const std::shared_ptr<Sprite>*> looks[] = {
        {img1.get(), &sp1}, {img2.get(), &sp2}, {img3.get(), &sp3}};
    // A sprite that is not set leaves its image with the look of the free wheel.
    for (const auto& [img, sprite] : looks)
        if (img && *sprite)
            img->SetSprite(*sprite);
    ShowItems();
}

void TurntablePopCtr::ShowItems()
{
    if (Transform* ok = _ok.get())
        ok->gameObject()->SetActive(false);
    Transform* disc = _turn.get();
    RectTransform* templ = itemTemplate.get();
    if (!disc || !templ)
        return;
    // A rotation still running would turn the disc away from the 0 set next, and the new sectors
    // would not stand where the spin angle expects them.
    KillTweensOf(disc);
    disc->SetLocalRotation(Quaternion::identity());
    // At once, not at the frame's end: the new sectors are the disc's only children from here on.
    std::vector<GameObject*> old;
    // The children are gathered first because destroying one shifts the indices of those after it,
    // and a loop that destroyed as it went would skip some.
    for (int i = 0; i < disc->childCount(); ++i)
        old.push_back(disc->GetChild(i)->gameObject());
    for (GameObject* go : old)
        DestroyImmediate(go);
    // Eight rows show the first six; four rows leave two gaps on the disc. Rotate uses the same
    // bound, so it cannot draw a sector that is not shown.
    int n = std::min(static_cast<int>(_data.size()), kSectors);
    if (static_cast<int>(_data.size()) != kSectors)
        Debug::LogError(kSectorsError + std::to_string(_data.size()));
    for (int i = 0; i < n; ++i)
    {
        GameObject* copy = Instantiate(templ->gameObject(), disc, false);
        copy->name = "Item" + std::to_string(i);
        copy->SetActive(true);
        Transform* t = copy->transform();
        t->SetLocalScale({1, 1, 1});
        t->SetLocalRotation(Quaternion::Euler(0, 0, kSectorAngle * static_cast<float>(i)));
        ShowItem(static_cast<RectTransform*>(t), _data[static_cast<size_t>(i)]);
    }
}

// Relies on the template's child order: the icon first, the label second. With fewer than two
// children the copy stays as the template has it.
void TurntablePopCtr::ShowItem(RectTransform* item, const TurntableVO& vo)
{
    if (item->childCount() < 2)
        return;
    Image* icon = item->GetChild(0)->gameObject()->GetComponent<Image>();
    Text* label = item->GetChild(1)->gameObject()->GetComponent<Text>();
    // Stays null when the atlas is missing, and the icon then keeps the template's picture while
    // the label is still set.
    std::shared_ptr<Sprite> sprite;
    if (vo.skill)
    {
        if (skillIcons)
            sprite = skillIcons->GetSprite(std::to_string(vo.skill->id));
        if (label)
            label->SetText(vo.skill->name);
    }
    else
    {
        if (commAtlas)
            sprite = commAtlas->GetSprite(vo.iconName);
        if (label)
            label->SetText(vo.info);
    }
    if (!icon || !sprite)
        return;
    icon->SetSprite(sprite);
    // Gives the rect the art's own size, from which the proportions are read next. Art of 120 x 80
    // has a ratio of 1.5 and ends at 90 x 60.
    icon->SetNativeSize();
    // Every icon as wide as the others, whatever its art's size, keeping its shape.
    auto* rt = static_cast<RectTransform*>(icon->transform());
    Vector2 native = rt->sizeDelta();
    if (native.x > 0 && native.y > 0)
        rt->SetSizeDelta({kIconWidth, kIconWidth / (native.x / native.y)});
}

void TurntablePopCtr::Rotate()
{
    int n = std::min(static_cast<int>(_data.size()), kSectors);
    Transform* disc = _turn.get();
    if (n == 0 || !disc)
    {
        // Nothing to win: the run goes on rather than wait at a wheel that cannot stop anywhere.
        Debug::LogError(kSectorsError + std::to_string(_data.size()));
        OnClickClose();
        return;
    }
    int a = Random::Range(0, n);
    // The prize is settled before the disc moves; the animation only shows it.
    _prize = a;
    KillTweensOf(disc);
    PlaySound(kSpinSound);
    PlaySound(kWheelSound);
    // The whole angle, three turns and then a sectors further, rather than the short way.
    _targetAngle = -(kFullTurns + kSectorAngle * static_cast<float>(a));
    // For a = 2 the target is -(1080 + 120) = -1200 degrees. After three full turns -120 remains,
    // which cancels the +120 at which ShowItems placed sector 2. This holds only from a disc at 0,
    // which ShowItems restores before the video spin.
    TweenLocalRotate(disc, {0, 0, _targetAngle}, kSpinTime, RotateMode::FastBeyond360)
        .Ease(Ease::InOutCubic)
        .OnComplete(
            [self = Ref<TurntablePopCtr>(this), a]
            {
                TurntablePopCtr* me = self.get();
                if (!me || a >= static_cast<int>(me->_data.size()))
                    return;
                PlaySound(kStopSound);
                // Collect takes the row by value, so the prize survives the wait even if _data is
                // replaced by the other wheel.
                me->StartCoroutine(Collect(self, me->_data[static_cast<size_t>(a)]));
            });
}

Routine TurntablePopCtr::Collect(Ref<TurntablePopCtr> self, TurntableVO vo)
{
    co_await Seconds(kPayDelay);
    TurntablePopCtr* me = self.get();
    if (!me)
        co_return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    std::string tip;
    if (vo.skill)
    {
        SkillModel::GetInstance().AddTimeAndValue(*vo.skill);
        tip = loc.GetValue("skillpop_getskill_tip", {vo.skill->name});
    }
    else
    {
        // Run diamonds: the level-over popup pays them into the bank with the rest of the run.
        GameData::SetLevelDimaond(GameData::LevelDimaond() + vo.diamond);
        if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
            hud->FlyDiamond(me->_flyPos, kFlyIcons);
        // The diamonds are already added to the run; only the HUD's refresh waits 0.35 s, to let
        // the flying icons get under way first.
        me->Invoke(kDiamondKey, [me] { me->DelayUpdateDiamond(); }, kCounterDelay);
        tip = loc.GetValue("comm_diamond") + " <color=#FFB312>+" + std::to_string(vo.diamond) + "</color>";
    }
    GameTipCtr::Show(tip, kTipFade, kTipY);
    // Tells which spin was paid. The video button stays inactive until ShowVideoTurn shows it, so
    // after the free spin the video wheel follows. After the video spin the button is disabled but
    // still active, and the close is scheduled; if the player has closed by then, that call does
    // nothing.
    ButtonEffect* video = me->btnVideo.get();
    if (video && video->gameObject()->activeSelf())
        me->Invoke(kCloseKey, [me] { me->OnClickClose(); }, kCloseDelay);
    else
        me->StartCoroutine(ShowVideoTurn(self));
}

// The HUD is looked up when the delay ends, since it may be gone by then.
void TurntablePopCtr::DelayUpdateDiamond()
{
    if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
        hud->UpdateExpBar(false);
}

// Marks the win, shrinks the free wheel away and brings the video wheel in. Collect starts it
// right after testing self, so the first use needs no test of its own.
Routine TurntablePopCtr::ShowVideoTurn(Ref<TurntablePopCtr> self)
{
    if (Transform* ok = self->_ok.get())
    {
        ok->gameObject()->SetActive(true);
        ok->SetLocalScale({0, 0, 0});
        Tween mark = TweenScale(ok, 1.0f, 0.2f).Ease(Ease::OutCubic);
        co_await WaitTween(mark);
    }
    if (!self)
        co_return;
    co_await Seconds(0.75f);
    if (!self)
        co_return;
    // Takes 0.2 s, the same as the delay of the wheel's tweens below, so the wheel starts to
    // shrink as the button vanishes.
    if (ButtonEffect* turn = self->btnTurn.get())
        TweenScale(turn->transform(), 0.0f, 0.2f).Ease(Ease::InBack);
    if (RectTransform* wheel = self->TurntableRect())
    {
        TweenAlpha(self->turntable.get(), 0.0f, 0.3f).Delay(0.2f);
        Tween shrink = TweenScale(wheel, 0.0f, 0.3f).Delay(0.2f).Ease(Ease::InBack);
        co_await WaitTween(shrink);
    }
    if (!self)
        co_return;
    // Swapped while the wheel is at scale 0, so the change of rows, title and art is hidden.
    // ShowItems also puts the disc back to 0 and hides the OK mark for the next spin.
    self->InitVideos();
    Routine grow = GrowWheel(self);
    co_await grow;
    TurntablePopCtr* me = self.get();
    if (!me)
        co_return;
    if (ButtonEffect* video = me->btnVideo.get())
    {
        Ref<ButtonEffect> button(video);
        // The idle effect waits for the bounce to finish, so the two do not run on the button
        // together. The Ref covers a button destroyed before then.
        PopButton(video).OnComplete(
            [button]
            {
                if (ButtonEffect* b = button.get())
                    b->IdleScaleEffect();
            });
    }
    // The first moment the player can close by hand; the button has been hidden since the popup
    // opened.
    Show(me->btnClose.get(), true);
}

void TurntablePopCtr::OnClickTurn()
{
    ButtonEffect* turn = btnTurn.get();
    if (!turn || !turn->Interactive() || _closedCalled)
        return;
    InternalSDK::LogEventWithName("turntable_free");
    // Nothing here switches the button back on, which is what limits the free wheel to one spin.
    turn->SetInteractive(false);
    Rotate();
}

void TurntablePopCtr::OnClickVideo()
{
    ButtonEffect* video = btnVideo.get();
    if (!video || !video->Interactive() || _closedCalled)
        return;
    Ref<TurntablePopCtr> self(this);
    // The button is not disabled on the click, so a video that is not granted leaves the offer
    // open. stillWanted repeats the click's tests, because the popup can be closed or destroyed
    // while the video plays.
    RewardedVideo::Show({.owner = this,
                         .stillWanted =
                             [self]
                         {
                             ButtonEffect* v = self ? self->btnVideo.get() : nullptr;
                             return v && v->Interactive() && !self->_closedCalled;
                         },
                         .onGranted =
                             [self]
                         {
                             // Uses self and the button untested, relying on stillWanted having
                             // just said yes. Disabling the button makes later clicks and grants
                             // fail their tests, so the video wheel spins once.
                             self->btnVideo->SetInteractive(false);
                             self->Rotate();
                         },
                         .successEvent = "video_turntable_success"});
}

void TurntablePopCtr::OnClickClose()
{
    if (_closedCalled)
        return;
    // Set before the callback runs, so a close requested from inside it returns at once.
    _closedCalled = true;
    CancelInvoke(kCloseKey);
    // Nothing more to spin once the run moves on.
    if (ButtonEffect* video = btnVideo.get())
        video->SetInteractive(false);
    if (ButtonEffect* close = btnClose.get())
        close->SetInteractive(false);
    if (OnClosed)
    {
        // The callback is moved to a local before the call, so it stays alive even if it destroys
        // this popup; no member is touched after it. The member is then cleared, because a
        // moved-from std::function is not sure to be empty.
        std::function<void()> cb = std::move(OnClosed);
        OnClosed = nullptr;
        cb();
    }
}
