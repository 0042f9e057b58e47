/*
 * Runs one cell of the merge board: it draws the cell's saved state, pays coins for a tank
 * standing in it, and turns taps, drags and drops into changes of that state. The state itself
 * lives in MergeModel under Index and is reached through CellVO. A change edits that record, calls
 * ShowIcon to redraw and refresh mergeVO, restarts or clears the production timer where needed,
 * and saves the cells. OnUpdate has to be called from outside for production to advance. The
 * plane, parachute and coin tip template belong to the board and are shared by its cells.
 */
#include "home/merge/MergeCellCtr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/TaskModel.h"
#include "core/services/GameUtil.h"
#include "core/services/MyGameTimer.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/services/utils/MathUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/drag/QrixDrag.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/UITweens.h"
#include "home/garage/PartLevelPopCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MergeCellCtr);

using namespace engine;

namespace
{
constexpr const char* kCellShowSound = "Audio/aud_cellshow";
constexpr const char* kClickSound = "Audio/aud_click";
constexpr const char* kSellSound = "Audio/buy_coin";
constexpr const char* kChestSound = "Audio/chest_open";
constexpr const char* kUnlockSound = "Audio/aud_levelup";
constexpr const char* kPlaneSound = "Audio/aud_airplane";
// Sprites wider than this are drawn at half their size.
constexpr float kMaxIconWidth = 200;
const Color kPartnerTint{0.42f, 0.7f, 0.36f, 1};

void PlaySound(const char* path, float delay = 0) { AudioManager::Instance()->PlaySoundEffect(path, 1, delay, true); }

MergeViewCtr* Board() { return MergeViewCtr::Instance(); }

std::shared_ptr<Sprite> BoardSprite(const std::string& name)
{
    // Without a board or an atlas the result is null, and ShowIcon then switches the picture off.
    MergeViewCtr* board = Board();
    if (!board || !board->mergeAtlas)
        return nullptr;
    return board->mergeAtlas->GetSprite(name);
}

std::string TankSpriteName(int tankId, int level)
{
    // Tank 3 at level 7 is "Tank3_7".
    return "Tank" + std::to_string(tankId) + "_" + std::to_string(level);
}

int64_t Now() { return MyGameTimer::From1970Timestamp(); }

int64_t SaturatingMul(int64_t a, int64_t b)
{
    int64_t product = 0;
    // On overflow the signs tell the direction: unlike signs saturate to the minimum, like signs
    // to the maximum.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return product;
}

// The drop target's name read as a cell index; false for any other name.
bool ParseIndex(const std::string& name, int& out)
{
    if (name.empty())
        return false;
    const char* end = name.data() + name.size();
    // The whole name must be digits of one number: "12" gives 12, while "12a" stops before the end
    // and is refused. A number too large for int fails through ec.
    auto [ptr, ec] = std::from_chars(name.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Box candidates: the tanks a player may own.
std::vector<const TankBasicVO*> BoxCandidates()
{
    // The list can come out empty, so both box openers test it before they touch the cell.
    std::vector<const TankBasicVO*> out;
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
        if (tank.unlocktype == DroneUnlockType::FREE || GameData::IsTankUnlocked(tank.id))
            out.push_back(&tank);
    return out;
}

void LogBoxOpened(const char* color) { InternalSDK::LogEventWithName("open_mergebox", {{"box_color", color}}); }
} // namespace

// Index must be a valid position before any method that reads the state runs. The result is a
// reference, so writing through it changes the model directly.
MergeCellVO& MergeCellCtr::CellVO() const { return MergeModel::GetInstance().MergeCells[static_cast<size_t>(Index)]; }

bool MergeCellCtr::IsCanChange() const
{
    // Only an empty cell or one with a tank may receive a dropped tank; locked cells and boxes may
    // not.
    MergeCellType t = CellVO().cellType;
    return t == MergeCellType::NONE || t == MergeCellType::TANK;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void MergeCellCtr::Awake()
{
    // The icon's parent carries the pop, squeeze and hint scaling, while the icon itself carries
    // the bounce, so these tweens do not write to the same transform.
    if (Image* img = _icon.get())
        _iconContainer = Ref<RectTransform>(dynamic_cast<RectTransform*>(img->transform()->parent()));
    if (RectTransform* badge = _videoIcon.get())
        badge->gameObject()->SetActive(false);
}

void MergeCellCtr::Start()
{
    _drager = Ref<QrixDrag>(GetComponent<QrixDrag>());
    if (QrixDrag* d = _drager.get())
    {
        // The drag listeners hold a Ref and resolve it at each call, because the widget may still
        // fire after this component is gone.
        Ref<MergeCellCtr> self(this);
        d->OnBeginDragAction.Add([self](QrixDrag*, PointerEventData*) {
            if (MergeCellCtr* c = self.get())
                c->OnBeginDrag();
        });
        d->OnEndDragAction.Add([self](QrixDrag*, PointerEventData*) {
            if (MergeCellCtr* c = self.get())
                c->OnEndDrag();
        });
        d->OnTweenOverAction.Add([self](QrixDrag*) {
            if (MergeCellCtr* c = self.get())
                c->OnTweenOver();
        });
        d->OnDropColliderAction.Add([self](QrixDrag*, const std::vector<Collider2D*>& colliders) {
            if (MergeCellCtr* c = self.get())
                c->OnDropCollider(colliders);
        });
        d->DragValidCheckEvent = [self](PointerEventData*) {
            MergeCellCtr* c = self.get();
            return c && c->DragCheck();
        };
    }
    if (Image* b = Bg.get())
    {
        // Taken before any highlight can tint the background; RestoreBg and OnEndDrag treat this
        // colour as the normal one.
        _bgColor = b->color();
        // Unset, the picture a lit partner goes back to is the cell's own: without one it would
        // stay a plain white square.
        if (!_bgSprite1)
            _bgSprite1 = b->sprite();
    }
    ShowIcon(false, 0);
    // CalOffline has to run before StartTimer, which copies the adjusted stamp into _time.
    CalOffline();
    StartTimer();
}

void MergeCellCtr::HighlightBg()
{
    Image* b = Bg.get();
    if (!b)
        return;
    // A fade still running would keep writing the colour over the new one.
    KillTweensOf(b);
    b->SetSprite(_bgSprite2);
    // Without a partner picture the plain background takes the partner tint.
    Color to = _bgSprite2 ? Color::white() : kPartnerTint;
    // Starts as the target colour with zero alpha, so the tween changes the opacity alone.
    b->SetColor(Color(to.r, to.g, to.b, 0));
    TweenColor(b, to, 0.3f);
}

void MergeCellCtr::RestoreBg()
{
    Image* b = Bg.get();
    if (!b)
        return;
    KillTweensOf(b);
    b->SetSprite(_bgSprite1);
    b->SetColor(_bgColor);
}

void MergeCellCtr::OnDestroy()
{
    // Both animations loop without end, so nothing but an explicit kill finishes them.
    _iconSeq.Kill();
    _videoPulse.Kill();
}

// ---------------------------------------------------------------------------------------------
// Redraw

void MergeCellCtr::StopBoxEffect()
{
    _iconSeq.Kill();
    _iconSeq = Sequence();
}

void MergeCellCtr::RemoveClick()
{
    // ShowIcon calls this on every redraw. Without it AddClick would stack a further handler each
    // time, and one tap would act several times.
    if (auto* be = GetComponent<ButtonEffect>())
        be->onClick.Clear();
}

void MergeCellCtr::AddClick(bool boxCheck)
{
    auto* be = GetComponent<ButtonEffect>();
    if (!be)
        be = gameObject()->AddComponent<ButtonEffect>();
    be->scale = 0.9f;
    Ref<MergeCellCtr> self(this);
    be->onClick.Add([self] {
        if (MergeCellCtr* c = self.get())
            c->OnClickCell();
    });
    // The check is set or cleared on every call, because the same ButtonEffect can be reused from
    // one cell type to the next.
    if (boxCheck)
    {
        // Not while the box is still falling.
        be->ClickCheckAction = [self] {
            // ShowPlane drops the icon's alpha to 0.2 and DropParachute fades it back to 1, so the
            // threshold opens the box to taps only at the end of that fade.
            MergeCellCtr* c = self.get();
            return c && c->_icon && c->_icon->color().a > 0.99f;
        };
    }
    else
        be->ClickCheckAction = nullptr;
}

void MergeCellCtr::ShowIcon(bool tween, float delay)
{
    // The redraw first undoes what the previous cell type or a running tween may have left, then
    // sets up the current type, and last plays the optional pop. A sold cell was hidden by DropOn
    // and becomes visible again here.
    gameObject()->SetActive(true);
    Image* img = _icon.get();
    RectTransform* container = _iconContainer.get();
    // _drager is filled in Start, so a redraw before that looks the widget up directly.
    QrixDrag* drag = _drager ? _drager.get() : GetComponent<QrixDrag>();
    MergeCellVO& vo = CellVO();
    // Income and sale value are read from mergeVO later, so a change of tank or level must pass
    // through here to take effect.
    mergeVO = MergeModel::GetInstance().GetMergeByCellVO(vo);

    if (img)
        img->SetMaterial(nullptr);
    RemoveClick();
    StopBoxEffect();
    if (container)
    {
        // Killing comes before resetting: a live tween would overwrite the restored scale on its
        // next step.
        KillTweensOf(container);
        container->SetLocalScale(Vector3::one());
    }
    if (img)
    {
        KillTweensOf(img->transform());
        img->transform()->SetLocalScale(Vector3::one());
        img->transform()->SetLocalPosition(Vector3::zero());
    }
    if (Text* label = TextLV.get())
        label->SetText("");
    if (RectTransform* badge = _videoIcon.get())
    {
        // The badge belongs to the two video boxes alone; it is hidden here and shown again in
        // their case below.
        _videoPulse.Kill();
        KillTweensOf(badge);
        badge->gameObject()->SetActive(false);
        badge->SetLocalScale(Vector3::one());
    }

    std::shared_ptr<Sprite> sprite;
    bool canDrag = false;
    switch (vo.cellType)
    {
    case MergeCellType::NONE:
        // An empty cell takes no taps. AddClick creates the component anew when a box or lock
        // needs it.
        if (auto* be = GetComponent<ButtonEffect>())
            Destroy(be);
        break;
    case MergeCellType::LOCKED:
        sprite = BoardSprite("+");
        AddClick(false);
        break;
    case MergeCellType::BOX_NORMAL:
        sprite = BoardSprite("box1");
        AddClick(true);
        ShowBoxEffect();
        break;
    case MergeCellType::BOX_SPECIAL:
    case MergeCellType::BOX_OPENBOX:
        sprite = BoardSprite(vo.cellType == MergeCellType::BOX_SPECIAL ? "box2" : "box3");
        AddClick(vo.cellType == MergeCellType::BOX_SPECIAL);
        ShowBoxEffect();
        if (RectTransform* badge = _videoIcon.get())
        {
            badge->gameObject()->SetActive(true);
            _videoPulse = TweenScale(badge, 0.9f, 0.3f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
        }
        break;
    case MergeCellType::TANK:
    {
        // The sprite name carries tank and level, so a merged tank gets its new picture through
        // this line.
        sprite = BoardSprite(TankSpriteName(vo.tankId, vo.tankLevel));
        canDrag = true;
        if (auto* be = GetComponent<ButtonEffect>())
            Destroy(be);
        if (img)
        {
            Transform* it = img->transform();
            // The tank is drawn a little larger than its native size and bounces down from 40
            // units above its resting place.
            it->SetLocalScale(Vector3::one() * 1.1f);
            KillTweensOf(it);
            it->SetLocalPosition(Vector3(0, 40, 0));
            TweenLocalMove(it, Vector3::zero(), 0.3f).Ease(Ease::OutBounce);
        }
        if (Text* label = TextLV.get())
            label->SetText("Lv" + std::to_string(vo.tankLevel));
        break;
    }
    }
    // Dragging is enabled for tanks alone; an empty cell, a lock or a box keeps the widget
    // switched off.
    if (drag)
        drag->SetEnabled(canDrag);

    if (img)
    {
        img->SetSprite(sprite);
        img->SetEnabled(sprite != nullptr);
        // Named after what it shows, so a script can tell a level-2 tank from a level-1 one.
        img->gameObject()->name = sprite ? sprite->name : std::string(kIconName);
        if (sprite)
        {
            // The native size is restored before the halving, so repeated redraws do not shrink
            // the icon further. A width of 240 becomes 120, and one of exactly 200 stays.
            img->SetNativeSize();
            auto* rt = static_cast<RectTransform*>(img->transform());
            if (rt->sizeDelta().x > kMaxIconWidth)
                rt->SetSizeDelta(rt->sizeDelta() * 0.5f);
        }
    }

    if (tween && sprite && container)
    {
        KillTweensOf(container);
        // With a delay the icon stays invisible at scale 0 until its pop, and the sound gets the
        // same delay. Without one it shrinks from the drag scale to normal, which continues the
        // look of a tank just let go.
        if (delay > 0)
        {
            container->SetLocalScale(Vector3::zero());
            TweenScale(container, 1.0f, 0.3f).Delay(delay).Ease(Ease::OutBack);
            PlaySound(kCellShowSound, delay);
        }
        else
        {
            float s = drag ? drag->dragChangeScale : 1.0f;
            container->SetLocalScale(Vector3::one() * s);
            TweenScale(container, 1.0f, 0.3f).Ease(Ease::OutCubic);
        }
    }

    // A redraw in the middle of a drag puts the cell back at once, since the tank under the finger
    // may have changed. Otherwise any tween still moving the cell is stopped.
    if (drag && drag->isDragging())
        drag->BackPosition(QrixDrag::DragBackEffect::Immediately);
    else
        KillTweensOf(transform());
    transform()->SetLocalScale(Vector3::one());
}

void MergeCellCtr::ShowBoxEffect()
{
    Image* img = _icon.get();
    RectTransform* container = _iconContainer.get();
    if (!img || !container)
        return;
    img->SetMaterial(_lightMat);
    StopBoxEffect();
    // The pause is drawn once per sequence, so each box keeps its own rhythm.
    _iconSeq = Sequence::Create();
    // One round is the pause plus 0.43 s of movement: flat and wide, then tall and narrow, then
    // normal.
    _iconSeq.AppendInterval(Random::Range(3.0f, 6.0f))
        .Append(TweenScale(container, Vector3(1.1f, 0.9f, 1), 0.13f))
        .Append(TweenScale(container, Vector3(0.9f, 1.1f, 1), 0.2f))
        .Append(TweenScale(container, Vector3::one(), 0.1f));
    _iconSeq.Loops(-1).SetTarget(container);
}

void MergeCellCtr::SetIsMergeTip(bool on)
{
    // Repeated calls with the same value leave the pulse running instead of restarting it.
    if (_isMergeTip == on)
        return;
    _isMergeTip = on;
    RectTransform* container = _iconContainer.get();
    if (!container)
        return;
    KillTweensOf(container);
    // The pulse can be stopped anywhere between 0.85 and 1, so the scale is put back before a new
    // one starts or the hint ends.
    container->SetLocalScale(Vector3::one());
    if (on)
        TweenScale(container, 0.85f, 0.3f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
}

// ---------------------------------------------------------------------------------------------
// Production

void MergeCellCtr::StartTimer()
{
    MergeCellVO& vo = CellVO();
    if (vo.cellType == MergeCellType::TANK)
    {
        // A stamp of 0 marks a tank that has not begun to produce, so its first period starts now.
        // Any other stamp is continued.
        if (vo.productTime == 0)
            vo.productTime = static_cast<int>(Now());
        _time = vo.productTime;
    }
    else
        _time = 0;
}

// Clears the running copy only. productTime keeps its value, so a later StartTimer goes on from
// the old stamp.
void MergeCellCtr::StopTimer() { _time = 0; }

void MergeCellCtr::CalOffline()
{
    // Drops the whole periods since the stamp and keeps the started one, without paying here. With
    // a TIME of 10, a clock of 1000 and a stamp of 963, 37 % 10 leaves 7 and the stamp becomes
    // 993.
    MergeCellVO& vo = CellVO();
    const int64_t now = Now();
    // C++ % keeps the dividend's sign, as the stamp format expects: a stamp ahead of the clock
    // lands less than one period ahead.
    vo.productTime = static_cast<int>(now - (now - vo.productTime) % TIME);
}

void MergeCellCtr::OnUpdate()
{
    // A _time of 0 means production is off, as StartTimer leaves it for cells without a tank.
    if (_time <= 0 || CellVO().cellType != MergeCellType::TANK)
        return;
    // The rate scales the period, so a smaller one pays more often: a TIME of 10 at rate 0.5 pays
    // every 5 s.
    const float period = static_cast<float>(TIME) * MergeViewCtr::Buff_Time_Rate;
    const int64_t elapsed = Now() - _time;
    // A stamp ahead of the clock earns nothing until the clock passes it.
    if (period <= 0 || elapsed < period)
        return;
    // Several periods may have passed since the last call; 12 s at a period of 5 is 2.4, paid as
    // 2.
    auto periods = static_cast<int64_t>(std::floor(static_cast<double>(elapsed) / period));
    if (periods >= 1)
        OnTimerCompleted(periods);
}

void MergeCellCtr::OnTimerCompleted(int64_t periods)
{
    MergeCellVO& vo = CellVO();
    const int64_t now = Now();
    // The saved stamp and the running one move together and before the payment, so the same
    // periods cannot be counted again on the next update.
    vo.productTime = static_cast<int>(now);
    _time = now;
    // A cell without a merge row earns 0.
    const int64_t rate = mergeVO ? mergeVO->rate : 0;
    // 64-bit and saturating: a long absence times a high rate must not wrap the balance.
    const int64_t amount = SaturatingMul(SaturatingMul(periods, MergeViewCtr::Buff_Product_Rate), rate);
    // Two periods at a product rate of 5 and a row rate of 100 come to 1000. Without a board the
    // coins go straight to the balance.
    if (MergeViewCtr* board = Board())
        board->Pay(amount);
    else
        GameData::AddCoin(amount);

    // The coins are already paid at this point. A hidden, dragged or locked cell still earns and
    // merely shows no tip.
    if (!gameObject()->activeInHierarchy() || IsDrag || LockDrag || vo.cellType != MergeCellType::TANK)
        return;
    if (PartLevelPopCtr::HidesCoinTips() || HomeUICtr::IsMapSelectPopOpen())
        return;
    ShowCoinTip(amount);
}

float MergeCellCtr::BoardCanvasScale()
{
    // The tip is laid out in the cells' container, so it is drawn at the scale of the container's
    // root canvas; that canvas is found once, not by a walk up from the tip on every payment.
    if (!_rootCanvas)
        for (Transform* t = transform()->parent(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<Canvas>())
            {
                _rootCanvas = Ref<Canvas>(c->rootCanvas());
                break;
            }
    // Without a canvas above the cell the text is measured as unscaled.
    const Canvas* root = _rootCanvas.get();
    return root ? root->scaleFactor() : 1.0f;
}

void MergeCellCtr::ShowCoinTip(int64_t amount)
{
    MergeViewCtr* board = Board();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!board || !pool || !board->mergeCellCoinTipPrefab)
        return;
    Transform* tip = pool->Get(board->mergeCellCoinTipPrefab->gameObject(), 5);
    if (!tip)
        return;
    // The tip becomes a sibling of the cell, so the cell's local position can be used for it
    // directly and the tip does not follow a drag.
    tip->SetParent(transform()->parent(), false);
    // A pooled tip may come back with alpha 0 and tweens from its last flight, so both are reset
    // before use.
    KillTweensOf(tip);
    auto* group = tip->gameObject()->GetComponent<CanvasGroup>();
    if (group)
    {
        KillTweensOf(group);
        group->SetAlpha(1);
    }
    tip->SetLocalScale(Vector3::zero());
    Text* text = tip->gameObject()->GetComponentInChildren<Text>();
    float shift = 0;
    if (text)
    {
        // A tank pays the same amount period after period, and every tip is a copy of one template:
        // the text is made once per amount and measured again only when it or the text's look changed.
        if (_tipText.empty() || amount != _tipAmount)
        {
            _tipAmount = amount;
            _tipText = "+" + GameUtil::ToShort(amount);
            _tipMeasured = TipLook{};
        }
        text->SetText(_tipText);
        const TipLook look{text->ActiveFont().get(), text->fontSize(), text->fontStyle(), text->supportRichText(),
                           BoardCanvasScale()};
        // A new amount has just cleared _tipMeasured, and a look without a font forces a fresh
        // measurement.
        if (!_tipMeasured.font || !(look == _tipMeasured))
        {
            _tipWidth = text->preferredWidth();
            _tipMeasured = look;
        }
        auto* rt = static_cast<RectTransform*>(text->transform());
        // A text width of 60 in a rect 100 wide shifts the tip left by (60 + 100 - 45) / 2 = 57.5.
        shift = (_tipWidth + rt->rect().width - 45) * 0.5f;
    }
    Vector3 at = transform()->localPosition() - Vector3(shift, 0, 0);
    tip->SetLocalPosition(at);
    TweenScale(tip, 1.0f, 0.2f).Ease(Ease::OutCubic);
    TweenLocalMove(tip, at + Vector3(0, 70, 0), 1.0f).Ease(Ease::OutCubic);
    Ref<Transform> tipRef(tip);
    auto back = [tipRef] {
        if (VexelPoolManager* p = VexelPoolManager::Instance())
            p->BackToPool(tipRef.get());
    };
    // The fade ends at 0.61 + 0.4 = 1.01 s, just after the 1 s rise, and the branch without a
    // group waits equally long. The tip therefore goes back to the pool only when its movement is
    // over.
    if (group)
        TweenAlpha(group, 0, 0.4f).Delay(0.61f).OnComplete(back);
    else
        Sequence::Create().AppendInterval(1.01f).AppendCallback(back).SetTarget(tip);
}

// ---------------------------------------------------------------------------------------------
// Drag

Tween MergeCellCtr::FadeLabel(float to)
{
    Text* label = TextLV.get();
    if (!label)
        return Tween();
    // A fade-out from the start of a drag and the fade-in at its end would otherwise pull the
    // label both ways.
    KillTweensOf(label);
    return TweenAlpha(label, to, 0.2f).SetTarget(label);
}

bool MergeCellCtr::DragCheck() const
{
    if (LockDrag || CellVO().cellType != MergeCellType::TANK)
        return false;
    // A tank can be picked up once its icon is mostly opaque and the cell is back at full size, so
    // a half-finished effect is not dragged along.
    const Image* img = _icon.get();
    return img && img->color().a > 0.6f && transform()->localScale().x > 0.99f;
}

void MergeCellCtr::OnBeginDrag()
{
    // While this is set, OnTimerCompleted pays without showing a tip.
    IsDrag = true;
    // The hints are cancelled before the partners light up, so the two signals are not shown
    // together.
    if (MergeViewCtr* board = Board())
        board->CancelAllMergeTip();
    FadeLabel(0);
    PlaySound(kClickSound);
    if (HomeUICtr* home = HomeUICtr::Instance())
        if (home->IsGuideLayerActive() &&
            (!GameData::Guide_TankMerge_IsCompleted() || !GameData::Guide_TankUse_IsCompleted()))
            home->HideGuideHand();
    if (MergeViewCtr* board = Board())
        for (MergeCellCtr* partner : board->GetSameCells(this))
            partner->HighlightBg();
}

void MergeCellCtr::OnEndDrag()
{
    if (gameObject()->activeInHierarchy())
        FadeLabel(1);
    IsDrag = false;
    // Looks through the unlocked cells instead of the current partners, because a drop may have
    // changed which cells match. Cells already in their normal look are left alone.
    if (MergeViewCtr* board = Board())
        for (MergeCellCtr* other : board->GetUnlockedCells(this))
            if (Image* b = other->Bg.get(); b && (b->sprite() != other->_bgSprite1 || b->color() != other->_bgColor))
                other->RestoreBg();
    if (Image* img = _icon.get())
    {
        Transform* it = img->transform();
        it->SetLocalPosition(Vector3(0, 150, 0));
        TweenLocalMove(it, Vector3::zero(), 0.3f).Ease(Ease::OutCubic);
    }
}

void MergeCellCtr::OnTweenOver() { FadeLabel(1); }

void MergeCellCtr::ResetPartnerBgs()
{
    // The partners are looked up from the cell's present state, so callers must run this before
    // they change or move the tank; afterwards the lit cells would not be found.
    if (MergeViewCtr* board = Board())
        for (MergeCellCtr* partner : board->GetSameCells(this))
            partner->RestoreBg();
}

void MergeCellCtr::OnDropCollider(const std::vector<Collider2D*>& colliders)
{
    // Only the first collider counts, even when the tank was released over several.
    if (colliders.empty() || !colliders.front())
        return;
    DropOn(colliders.front()->gameObject()->name);
}

void MergeCellCtr::DropOn(const std::string& targetName)
{
    MergeViewCtr* board = Board();
    MergeCellVO& vo = CellVO();
    // Selling is open only after the tutorial's use step, so the tutorial tank cannot be sold
    // early. Until then the name goes on to the tests below.
    if (targetName == kSellTarget && GameData::Guide_TankUse_IsCompleted())
    {
        gameObject()->SetActive(false);
        IsDrag = false;
        ResetPartnerBgs();
        if (board && board->recycle)
            if (Transform* p = board->recycle->parent())
                if (Transform* fx = p->Find("CoinParticle"))
                    if (auto* particle = fx->gameObject()->GetComponent<Particle2DQrix>())
                        particle->Play();
        // Read before ShowIcon, which replaces mergeVO with the row of the emptied cell.
        const int64_t value = mergeVO ? MergeModel::RecycleCoin(*mergeVO) : 0;
        GameData::AddCoin(value);
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
        vo.tankId = 0;
        vo.tankLevel = 1;
        vo.productTime = 0;
        // All four fields are reset before the save, so the stored cell is a complete empty one.
        vo.cellType = MergeCellType::NONE;
        MergeModel::GetInstance().SaveMergeCells();
        _time = 0;
        ShowIcon(false, 0);
        if (board)
            board->UpdateBuyButton();
        PlaySound(kSellSound);
        return;
    }
    if (targetName == kUseTarget && GameData::Guide_TankMerge_IsCompleted())
    {
        // Dropping the tank already in use at the same level changes nothing and logs nothing, yet
        // it still completes the tutorial step below. The tank stays in its cell either way.
        if (vo.tankId != GameData::CurrTank() || vo.tankLevel != GameData::GetTankUsedLevel(vo.tankId))
        {
            GameData::SetCurrTank(vo.tankId);
            const std::string id = std::to_string(vo.tankId);
            const std::string lv = std::to_string(vo.tankLevel);
            InternalSDK::LogEventWithName("use_tank", {{"tank_id_lv", id + "_" + lv}, {"tankId", id}, {"tankLv", lv}});
            GameData::SaveTankUsedLevel(vo.tankId, vo.tankLevel);
            if (HomeUICtr* home = HomeUICtr::Instance())
                home->LoadTank(true, true);
            PlaySound(kCellShowSound);
        }
        if (!GameData::Guide_TankUse_IsCompleted())
        {
            GameData::SetGuide_TankUse_IsCompleted(true);
            if (HomeUICtr* home = HomeUICtr::Instance())
                home->Next();
        }
        return;
    }

    int k = -1;
    MergeCellCtr* target = nullptr;
    // The cell's own index is left out, so a tank dropped where it came from counts as an invalid
    // drop and goes back.
    if (board && ParseIndex(targetName, k) && k != Index)
        target = board->GetCellItemByIdx(k);
    const bool valid = target && target->IsCanChange();
    if (!valid)
    {
        // The widget sends the cell back by itself when it returns after every release.
        if (QrixDrag* d = _drager.get(); d && !d->releaseAutoBack)
            d->BackPosition();
    }
    else
    {
        // Must come before ChangeCell, while this cell still holds the tank its partners were lit
        // for.
        ResetPartnerBgs();
        board->ChangeCell(this, target);
        MergeModel::GetInstance().SaveMergeCells();
    }
    if (HomeUICtr* home = HomeUICtr::Instance())
    {
        // The tutorial hand is placed again after every drop on a cell, valid or not, for
        // whichever of the two steps is still open.
        if (!GameData::Guide_TankMerge_IsCompleted())
            home->UpdateMergeMoveHand();
        else if (!GameData::Guide_TankUse_IsCompleted())
            home->UpdateTankUseMoveHand();
    }
}

// ---------------------------------------------------------------------------------------------
// Taps and boxes

void MergeCellCtr::OnClickCell()
{
    // Empty cells and tanks fall to the default and ignore taps.
    switch (CellVO().cellType)
    {
    case MergeCellType::LOCKED:
        ShowExpandAlert();
        break;
    case MergeCellType::BOX_NORMAL:
        OpenNormalBox();
        break;
    case MergeCellType::BOX_SPECIAL:
    case MergeCellType::BOX_OPENBOX:
    {
        Ref<MergeCellCtr> self(this);
        // The box's type when the answer arrives decides what opens; a box gone meanwhile (opened or
        // replaced) takes no video.
        auto videoBox = [self] {
            const MergeCellCtr* c = self.get();
            // A destroyed cell reads as NONE and so refuses the video, which is why onGranted can
            // use the pointer without a test.
            const MergeCellType type = c ? c->CellVO().cellType : MergeCellType::NONE;
            return type == MergeCellType::BOX_SPECIAL || type == MergeCellType::BOX_OPENBOX;
        };
        RewardedVideo::Show({.owner = this,
                             .stillWanted = videoBox,
                             .onGranted =
                                 [self] {
                                     MergeCellCtr* c = self.get();
                                     if (c->CellVO().cellType == MergeCellType::BOX_SPECIAL)
                                     {
                                         c->OpenSpecialBox();
                                         InternalSDK::LogEventWithName("video_opensepcialbox_success");
                                     }
                                     else
                                     {
                                         c->OpenRedBox();
                                         InternalSDK::LogEventWithName("video_openredbox_success");
                                     }
                                 }});
        break;
    }
    default:
        break;
    }
}

void MergeCellCtr::OpenNormalBox()
{
    // Taking the front of a shuffled list is the random draw.
    std::vector<const TankBasicVO*> candidates = MathUtil::RandomSort(BoxCandidates());
    // Returns before the cell is touched, so the box stays in place.
    if (candidates.empty())
    {
        Debug::LogError("MergeCellCtr: no tank a box could hold");
        return;
    }
    MergeCellVO& vo = CellVO();
    vo.cellType = MergeCellType::TANK;
    vo.tankId = candidates.front()->id;
    vo.tankLevel = 1;
    // Zero makes StartTimer begin the first period at the moment of opening.
    vo.productTime = 0;
    ShowIcon(true, 0.15f);
    StartTimer();
    MergeModel::GetInstance().SaveMergeCells();
    PlaySound(kChestSound);
    LogBoxOpened("white");
}

void MergeCellCtr::OpenSpecialBox()
{
    std::vector<const TankBasicVO*> candidates = BoxCandidates();
    if (candidates.empty())
    {
        Debug::LogError("MergeCellCtr: no tank a box could hold");
        return;
    }
    // The size serves as the upper bound, which relies on Range leaving that bound out.
    const TankBasicVO* tank = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    MergeModel& model = MergeModel::GetInstance();
    MergeCellVO& vo = CellVO();
    vo.cellType = MergeCellType::TANK;
    vo.tankId = tank->id;
    // Two levels below the best merge of that tank, but at least 3: a best of 9 gives 7, and a
    // best of 4 gives 3.
    vo.tankLevel = std::max(model.GetMergeMaxLv(tank->id) - 2, 3);
    vo.productTime = 0;
    ShowIcon(true, 0.15f);
    StartTimer();
    model.SaveMergeCells();
    if (MergeViewCtr* board = Board())
        board->SaveSpecialBoxCdTime();
    PlaySound(kChestSound);
    LogBoxOpened("green");
}

std::shared_ptr<MapBoxVO> MergeCellCtr::MakeRedBox()
{
    auto box = std::make_shared<MapBoxVO>();
    box->id = 0;
    return box;
}

std::vector<MapRewardVO> MergeCellCtr::RedBoxRewards()
{
    std::vector<MapRewardVO> rewards;
    MapRewardVO diamonds;
    diamonds.type = GameConst::REWARD_TYPE_DIAMOND;
    diamonds.count = Random::Range(10, 21);
    rewards.push_back(diamonds);
    MapRewardVO coins;
    coins.type = GameConst::REWARD_TYPE_COIN;
    // The coin reward follows the board's current income; without a board it is 0.
    coins.count = Board() ? Board()->CalOfflineCoin(3600) : 0;
    rewards.push_back(coins);
    StoreModel& store = StoreModel::GetInstance();
    // When no box is drawn, the diamonds and coins above are the whole content.
    if (MapBoxVO* drawn = store.RandomBox())
        for (const MapRewardVO* r : store.Rewards(*drawn))
            if (r)
                rewards.push_back(*r);
    return rewards;
}

void MergeCellCtr::OpenRedBox()
{
    // Kept in members because the popup is given a raw pointer to the box, which must outlive this
    // call.
    _redBox = MakeRedBox();
    _redBoxRewards = RedBoxRewards();
    MergeCellVO& vo = CellVO();
    vo.cellType = MergeCellType::NONE;
    vo.tankId = 0;
    vo.tankLevel = 1;
    vo.productTime = 0;
    // The box popup pays the rewards.
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->ShowOpenBox(nullptr, _redBox.get(), _redBoxRewards, "hongbox", "合成红箱子", nullptr);
    ShowIcon(false, 0);
    StartTimer();
    MergeModel::GetInstance().SaveMergeCells();
    if (MergeViewCtr* board = Board())
        board->SaveRedBoxCdTime();
    PlaySound(kChestSound);
    LogBoxOpened("red");
}

// ---------------------------------------------------------------------------------------------
// Air drop

void MergeCellCtr::ShowPlane()
{
    MergeViewCtr* board = Board();
    RectTransform* container = _iconContainer.get();
    Image* img = _icon.get();
    if (!board || !container || !img)
        return;
    // The waiting box becomes a faint, half-size mark of where the drop will land. Its idle
    // squeeze and badge pulse are stopped first, since they would fight the new scale.
    StopBoxEffect();
    KillTweensOf(container);
    TweenScale(container, 0.5f, 0.2f);
    KillTweensOf(img->transform());
    img->SetColor(Color(1, 1, 1, 0.2f));
    _videoPulse.Kill();
    if (RectTransform* badge = _videoIcon.get())
        badge->gameObject()->SetActive(false);

    auto* self = static_cast<RectTransform*>(transform());
    // Adding the container's offset turns the cell's position into the one used for the plane: a
    // cell at (100, -50) in a container at (0, -200) gives (100, -250), and the plane flies at y
    // -150.
    Vector2 fall = self->anchoredPosition();
    if (RectTransform* cc = board->cellContainer.get())
        fall = fall + cc->anchoredPosition();

    RectTransform* plane = board->plane.get();
    if (!plane)
        return;
    plane->gameObject()->SetActive(true);
    KillTweensOf(plane);
    plane->SetAnchoredPosition(Vector2(-650, fall.y + 100));
    plane->SetLocalScale(Vector3::one() * 0.4f);
    Ref<MergeCellCtr> cellRef(this);
    Ref<RectTransform> planeRef(plane);
    // The update callback keeps running after the plane has passed the cell. The shared flag lets
    // one flight release one parachute, even if the callback is copied.
    auto dropped = std::make_shared<bool>(false);
    TweenAnchorPosX(plane, 650, 5).Ease(Ease::InOutSine)
        .OnUpdate([cellRef, planeRef, dropped, fall] {
            RectTransform* p = planeRef.get();
            MergeCellCtr* c = cellRef.get();
            // The plane flies from left to right, so it is over the cell once its x reaches the
            // landing x.
            if (*dropped || !p || !c || p->anchoredPosition().x < fall.x)
                return;
            *dropped = true;
            c->DropParachute(fall);
        })
        .OnComplete([planeRef] {
            if (RectTransform* p = planeRef.get())
                p->gameObject()->SetActive(false);
        });
    TweenScale(plane, Vector3(0.4f, 0.35f, 0.4f), 0.3f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    PlaySound(kPlaneSound);
}

void MergeCellCtr::DropParachute(Vector2 fall)
{
    MergeViewCtr* board = Board();
    RectTransform* container = _iconContainer.get();
    Image* img = _icon.get();
    if (!board || !container || !img)
        return;
    Ref<MergeCellCtr> self(this);
    // The parachute falls for 1.5 s and then fades for 0.5 s. The box grows and brightens from
    // 1.75 to 2 s, so it is fully there when the parachute is gone.
    TweenScale(container, 1.0f, 0.25f).Delay(1.75f).Ease(Ease::OutBack);
    TweenAlpha(img, 1, 0.25f).Delay(1.75f).Ease(Ease::OutCubic).OnComplete([self] {
        MergeCellCtr* c = self.get();
        if (!c)
            return;
        // Started only now, because its squeeze scales the same container as the landing tween.
        c->ShowBoxEffect();
        if (MergeViewCtr* b = MergeViewCtr::Instance())
            if (RectTransform* chute = b->parachute.get())
                chute->gameObject()->SetActive(false);
        // The type is read again after the two seconds of falling, since the cell may hold
        // something else by then.
        MergeCellType t = c->CellVO().cellType;
        if (t == MergeCellType::BOX_SPECIAL || t == MergeCellType::BOX_OPENBOX)
            if (RectTransform* badge = c->_videoIcon.get())
                badge->gameObject()->SetActive(true);
    });

    RectTransform* chute = board->parachute.get();
    RectTransform* plane = board->plane.get();
    if (!chute)
        return;
    auto* group = chute->gameObject()->GetComponent<CanvasGroup>();
    if (group)
    {
        KillTweensOf(group);
        group->SetAlpha(0);
        TweenAlpha(group, 1, 0.2f);
    }
    chute->gameObject()->SetActive(true);
    KillTweensOf(chute);
    // The parachute starts where the plane is at this moment, so it seems to come out of it.
    if (plane)
        chute->SetLocalPosition(plane->localPosition());
    chute->SetLocalScale(Vector3::one());
    if (auto* sway = chute->gameObject()->GetComponent<Animator>())
        sway->Play("umbrella1");
    if (Transform* boxT = chute->Find("Umbrella/Box"))
        if (auto* boxImg = boxT->gameObject()->GetComponent<Image>())
        {
            // The box on the parachute copies the cell's picture, so the falling box matches the
            // one that appears.
            boxImg->SetSprite(img->sprite());
            if (img->sprite())
                boxImg->SetNativeSize();
        }
    Ref<CanvasGroup> groupRef(group);
    TweenAnchorPos(chute, fall, 1.5f).Ease(Ease::OutCubic).OnComplete([groupRef] {
        if (CanvasGroup* g = groupRef.get())
            TweenAlpha(g, 0, 0.5f);
    });
    TweenScale(chute, 0.5f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Cell unlock

void MergeCellCtr::ShowExpandAlert()
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
        return;
    Ref<MergeCellCtr> self(this);
    // The answer comes later, when this cell may no longer exist, hence the Ref.
    home->ShowCellUnlockPop(Index, [self](bool unlocked) {
        if (MergeCellCtr* c = self.get())
            c->OnUnlockResult(unlocked);
    });
}

void MergeCellCtr::OnUnlockResult(bool unlocked)
{
    // A declined or failed unlock leaves the cell locked and saves nothing.
    if (!unlocked)
        return;
    if (Image* img = _icon.get())
    {
        KillTweensOf(img->transform());
        img->transform()->SetLocalPosition(Vector3::zero());
    }
    // No timer call is needed: a locked cell has _time 0 from StartTimer, and an empty one needs
    // the same.
    CellVO().cellType = MergeCellType::NONE;
    ShowIcon(true, 0);
    MergeModel::GetInstance().SaveMergeCells();
    PlaySound(kUnlockSound);
    MergeViewCtr* board = Board();
    if (!board)
        return;
    if (Particle2DQrix* fx = board->unlockCellParticle.get())
    {
        Vector2 at = static_cast<RectTransform*>(transform())->anchoredPosition();
        // The same sum as in ShowPlane places the board's shared effect over this cell.
        if (RectTransform* cc = board->cellContainer.get())
            at = at + cc->anchoredPosition();
        static_cast<RectTransform*>(fx->transform())->SetAnchoredPosition(at);
        fx->Play();
    }
}
