/*
 * Runs the popup that raises one tank part by one level at a time, paid in fragments plus
 * diamonds, coins or both. TakeEquipUpgrade must hand over the tank, the icon and the part's top
 * row before Start, because the opening coroutine fills the screen from them. Init reads the
 * stored level and derives the current and next rows; the next row then drives everything else,
 * and null means top level. Upgrade checks, charges, saves the level and runs Init again, so the
 * screen is always rebuilt from saved data. Red text doubles as state: it marks a price that
 * cannot be paid and is read back by Showed and FixedUpdate.
 */
#include "home/garage/EquipLevelupPopCtr.h"

#include <algorithm>
#include <cmath>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "home/garage/TankTotals.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home/shell/SmallPopAnim.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(EquipLevelupPopCtr);

using namespace engine;

namespace
{
// Opens a colour tag that kGainEnd must close; the gain itself goes between the two.
constexpr const char* kGain = "<color=#FFE300>(+";
constexpr const char* kGainEnd = ")</color>";
constexpr const char* kMax = "<color=#FFE300>(MAX)</color>";
// IsRed recognises a shortfall by this colour, so changing it means changing that test too.
const Color kRed{1, 0, 0, 1};

// Null in gives null out, so the result of a failed Find can be passed straight in.
Text* TextOf(Transform* t) { return t ? t->gameObject()->GetComponent<Text>() : nullptr; }
Image* ImageOf(Transform* t) { return t ? t->gameObject()->GetComponent<Image>() : nullptr; }

// A null color keeps the colour the text already has.
void SetText(Transform* t, const std::string& s, const Color* color = nullptr)
{
    if (Text* text = TextOf(t))
    {
        text->SetText(s);
        if (color)
            text->SetColor(*color);
    }
}

// A name the atlas lacks leaves the old picture in place. The native size is set after the sprite
// because it depends on which sprite is shown.
void SetSprite(Image* img, const std::shared_ptr<SpriteAtlas>& atlas, const std::string& name)
{
    if (!img || !atlas)
        return;
    if (auto sprite = atlas->GetSprite(name))
    {
        img->SetSprite(sprite);
        img->SetNativeSize();
    }
}

// Compares with a small tolerance instead of exact floats. A missing text counts as not red, so an
// absent price field never reads as a shortfall.
bool IsRed(const Text* t) { return t && t->color().r > 0.99f && t->color().g < 0.01f && t->color().b < 0.01f; }

std::string G(float v) { return GeneralNumberText(v); }
// A difference of two float totals: six digits, so 0.2 does not read 0.1999998.
std::string D(float v) { return NumberText(v, "G6"); }

int FragmentsHeld(int fragmentId) { return GameData::FragCount(fragmentId); }

// The exact fragment row: the model's lookup falls back to the first row, and showing one
// fragment while counting another would let a part be paid with the wrong fragments.
FragmentVO* FragmentRow(int fragmentId)
{
    // The pointer returned leads into the model's own list, so it is not for the caller to free.
    for (FragmentVO& f : FragmentModel::GetInstance().AllFragments)
        if (f.id == fragmentId)
            return &f;
    return nullptr;
}

// Widened before the minus sign so that negating cannot overflow an int. The balance is not
// checked here; Upgrade does that before it calls.
void Spend(int fragmentId, int cost) { GameData::AddFragCount(fragmentId, -static_cast<int64_t>(cost)); }

// The stats a part's top row improves set how tightly the rows sit.
int PositiveStats(const EquipVO& e)
{
    // Only values above zero count, so an accuracy bonus, which is negative, does not tighten the
    // rows.
    int n = 0;
    for (float v : {e.life, e.attack, e.attack_speed, e.defend, e.crit, e.far, e.accuracy, e.move_speed})
        if (v > 0)
            ++n;
    return n;
}
} // namespace

// Only stores its arguments. The top row is kept as a raw pointer and must outlive the popup; it
// also supplies the part name used for each level and row lookup. A null one leaves that name
// empty and the stat rows hidden. The callback runs after each successful upgrade, not on close.
void EquipLevelupPopCtr::TakeEquipUpgrade(int tankId, std::shared_ptr<Sprite> icon, EquipVO* max,
                                          std::function<void()> onUpgraded)
{
    TankId = tankId;
    equipSprite = std::move(icon);
    MaxEquip = max;
    OnUpgraded = std::move(onUpgraded);
}

// Built afresh for both opening and closing, so the two animations work on the same objects and
// mask strength.
SmallPopAnim EquipLevelupPopCtr::Anim() const
{
    SmallPopAnim anim;
    anim.block = block;
    anim.mask = mask;
    anim.container = container;
    anim.maskAlpha = kMaskAlpha;
    return anim;
}

std::string EquipLevelupPopCtr::PartName() const { return MaxEquip ? MaxEquip->equip_name : std::string(); }

// The coroutine gets a Ref instead of relying on this, so it can tell when the popup is destroyed
// during the animation.
void EquipLevelupPopCtr::Start()
{
    HideStageModel(true);
    StartCoroutine(OpenRoutine(Ref<EquipLevelupPopCtr>(this)));
}

// Restoring the model here rather than in Close also covers a popup that is destroyed without
// being closed.
void EquipLevelupPopCtr::OnDestroy() { HideStageModel(false); }

// Remembers the tank model only if this popup switched it off. One that was already inactive is
// not recorded, so the restoring call leaves it inactive.
void EquipLevelupPopCtr::HideStageModel(bool hide)
{
    if (hide)
    {
        HomeUICtr* home = HomeUICtr::Instance();
        HomeTankShow* tank = home ? home->homeTank.get() : nullptr;
        if (tank && tank->gameObject()->activeSelf())
        {
            tank->gameObject()->SetActive(false);
            _hiddenModel = Ref<GameObject>(tank->gameObject());
        }
        return;
    }
    // The model may have been destroyed in the meantime, in which case there is nothing to show
    // again.
    if (GameObject* model = _hiddenModel.get())
        model->SetActive(true);
    _hiddenModel.Reset();
}

// Blocks both buttons, prepares the animation and fills the content before the first frame of the
// opening, then waits. Clicks are bound only afterwards, in Showed.
Routine EquipLevelupPopCtr::OpenRoutine(Ref<EquipLevelupPopCtr> self)
{
    EquipLevelupPopCtr* me = self.get();
    if (ButtonEffect* close = me->btnClose.get())
        close->SetInteractive(false);
    // Clicks are blocked through the raycast target; the button's interactive flag is left for
    // InitMax, which clears it at top level.
    if (ButtonEffect* up = me->btnLevelup.get())
        if (auto* g = up->gameObject()->GetComponent<Graphic>())
            g->SetRaycastTarget(false);
    SmallPopAnim anim = me->Anim();
    anim.Prepare();
    me->Init();
    co_await SmallPopAnim::Open(anim);
    // The popup can be gone or closing after the wait, so the pointer is fetched again and nothing
    // is touched unless it is still valid.
    me = self.get();
    if (!me || me->_closing)
        co_return;
    me->Showed();
    InternalSDK::LogEventWithName("view_showpop_equiplevel");
}

// The upgrade button takes clicks only while there is a next row, whatever the argument says. Init
// must therefore have set _nextEquip before this is called with true.
void EquipLevelupPopCtr::SetButtonsLive(bool live)
{
    if (ButtonEffect* close = btnClose.get())
        close->SetInteractive(live);
    if (ButtonEffect* up = btnLevelup.get())
        if (auto* g = up->gameObject()->GetComponent<Graphic>())
            g->SetRaycastTarget(live && _nextEquip != nullptr);
}

void EquipLevelupPopCtr::Showed()
{
    SetButtonsLive(true);
    BindClick(btnLevelup.get(), this, &EquipLevelupPopCtr::Upgrade);
    BindClick(btnClose.get(), this, &EquipLevelupPopCtr::Close);
    // The tutorial pointer appears only if the upgrade would go through: no red price, enough
    // fragments and the step not yet done. The colours and the fragment flag come from InitPrice,
    // which has run by now.
    if (_nextEquip && !IsRed(txtDiamond.get()) && !IsRed(txtCoin.get()) && _fragIsEnough &&
        !GameData::Guide_EquipUpgrade_IsCompleted())
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->GuidePointAt(btnLevelup ? btnLevelup->transform() : nullptr, "");
}

// Runs on opening and after each upgrade, so each step must also correct what the previous run
// left on screen.
void EquipLevelupPopCtr::Init()
{
    LocalizationModel& loc = LocalizationModel::GetInstance();
    EquipModel& equips = EquipModel::GetInstance();
    const std::string part = PartName();
    if (MaxEquip)
        SetText(txtTitle ? txtTitle->transform() : nullptr, loc.GetValue(part));
    if (Image* img = equipImg.get(); img && equipSprite)
    {
        img->SetSprite(equipSprite);
        img->SetNativeSize();
    }

    EquipVO* current = equips.GetCurrentEquipVO(TankId, part);
    // The current row is copied, with a default row standing in when the part has none, so the
    // stat arithmetic needs no null check. The next row stays a pointer because null carries
    // meaning.
    _currEquip = current ? *current : EquipVO{};
    _nextEquip = equips.GetNextEquipVO(TankId, part);

    const int index = EquipModel::GetTankPartLevel(TankId, part);
    const int rows = equips.GetMaxLv(TankId, part);
    if (MyProgressBar* bar = levelPro.get())
    {
        if (_nextEquip)
        {
            // The cast avoids integer division, which would give 0 for any index below rows. With
            // index 2 and 5 rows the bar runs from 0.4 to 0.6 and the label reads 4(+1).
            bar->TweeenProgress(static_cast<float>(index) / rows, static_cast<float>(index + 1) / rows, nullptr);
            SetText(bar->text ? bar->text->transform() : nullptr,
                    std::to_string(index + 2) + "<color=#FFE300>(+1)</color>");
        }
        else
        {
            bar->TweeenProgress(1, 1, nullptr);
            SetText(bar->text ? bar->text->transform() : nullptr, std::to_string(rows) + kMax);
        }
    }

    InitStatRows();
    if (_nextEquip)
        InitPrice();
    else
        InitMax();
}

// Hides all eight rows, then shows those the part's top row improves. Judging by the top row keeps
// the same rows on screen at each level, even where the current or next row adds nothing yet.
void EquipLevelupPopCtr::InitStatRows()
{
    for (const Ref<MyProgressBar>& r : {lifePro, attackValPro, defendPro, critPro, attSpeedPro, rangePro,
                                        accuracyPro, moveSpeedPro})
        if (MyProgressBar* bar = r.get())
            bar->gameObject()->SetActive(false);
    if (!MaxEquip)
        return;

    // The totals already contain the current part's bonus. Each "after" value therefore takes the
    // current bonus out and puts the next one in: a life total of 120 with bonuses of 20 now and
    // 35 next becomes 135, shown as 120(+15).
    std::optional<TankTotals> found = TankTotals::For(TankId, GameData::GetTankUsedLevel(TankId));
    if (!found)
        Debug::LogError("EquipLevelupPopCtr: no tank row " + std::to_string(TankId));
    const TankTotals t = found.value_or(TankTotals{});
    const EquipVO& cur = _currEquip;
    const EquipVO* next = _nextEquip;
    const EquipVO& max = *MaxEquip;

    // A part whose top row has three positive stats gets rows 6 units closer than kRowSpacing.
    const float d = kRowSpacing - 2.0f * PositiveStats(max);
    Vector3 pos = levelPro ? levelPro->transform()->localPosition() : Vector3::zero();

    // One row: shown, placed d below the previous one, its fills and text set.
    auto row = [&](const Ref<MyProgressBar>& ref, bool shown, float now, float after, const std::string& gain,
                   const std::string& maxText)
    {
        // A row that is hidden or has no bar returns before pos moves, so it leaves no gap. The
        // order of the calls below is thus the order from top to bottom.
        MyProgressBar* bar = ref.get();
        if (!bar || !shown)
            return;
        bar->gameObject()->SetActive(true);
        pos.y -= d;
        bar->transform()->SetLocalPosition(pos);
        Transform* label = bar->text ? bar->text->transform() : nullptr;
        if (next)
        {
            bar->TweeenProgress(now, after, nullptr);
            SetText(label, gain);
        }
        else
        {
            bar->TweeenProgress(now, nullptr);
            SetText(label, maxText);
        }
    };
    // The arguments of each row call are evaluated at top level too, where next is null. Zeros
    // stand in there, and the row then ignores the "after" value and the gain text.
    const float nL = next ? next->life : 0, nA = next ? next->attack : 0, nD = next ? next->defend : 0;
    const float nC = next ? next->crit : 0, nF = next ? next->far : 0, nM = next ? next->move_speed : 0;
    const float nS = next ? next->attack_speed : 0, nR = next ? next->accuracy : 0;

    row(lifePro, max.life > 0, t.life / GameConst::max_life, (t.life - cur.life + nL) / GameConst::max_life,
        G(t.life) + kGain + D(nL - cur.life) + kGainEnd, G(t.life) + kMax);
    row(attackValPro, max.attack > 0, t.attack / GameConst::max_attack,
        (t.attack - cur.attack + nA) / GameConst::max_attack, G(t.attack) + kGain + D(nA - cur.attack) + kGainEnd,
        G(t.attack) + kMax);
    row(defendPro, max.defend > 0, t.defend / GameConst::max_defend,
        (t.defend - cur.defend + nD) / GameConst::max_defend, G(t.defend) + kGain + D(nD - cur.defend) + kGainEnd,
        G(t.defend) + kMax);
    // Crit is a fraction shown as a percentage: a total of 0.15 with bonuses of 0.05 now and 0.08
    // next reads 15% with a gain of 3.0%.
    row(critPro, max.crit > 0, t.crit / GameConst::max_crit, (t.crit - cur.crit + nC) / GameConst::max_crit,
        G(t.crit * 100) + "%<color=#FFE300>(+" + NumberText(nC * 100 - cur.crit * 100, "N1") + "%)</color>",
        G(t.crit * 100) + "%" + kMax);
    row(rangePro, max.far > 0, t.range / GameConst::max_attack_far,
        (t.range - cur.far + nF) / GameConst::max_attack_far,
        G(t.range) + kGain + NumberText(nF - cur.far, "N1") + kGainEnd, G(t.range) + kMax);
    row(moveSpeedPro, max.move_speed > 0, t.moveSpeed / GameConst::max_move_speed,
        (t.moveSpeed - cur.move_speed + nM) / GameConst::max_move_speed,
        G(t.moveSpeed) + kGain + D(nM - cur.move_speed) + kGainEnd, G(t.moveSpeed) + kMax);
    // A lower fireRate is better, so the bar shows 1 minus it, and the part's bonus is subtracted
    // from it. With fireRate 0.6 and bonuses of 0.1 now and 0.15 next, the bar goes from 0.4 to
    // 0.45 and the text reads 40(+5).
    row(attSpeedPro, max.attack_speed > 0, 1 - t.fireRate, 1 - (t.fireRate + cur.attack_speed - nS),
        NumberText((1 - t.fireRate) * 100, "N0") + kGain + NumberText(nS * 100 - cur.attack_speed * 100, "N0") +
            kGainEnd,
        NumberText((1 - t.fireRate) * 100, "N0") + kMax);
    // Accuracy bonuses are negative and shrink randOffset. With an offset of 0.3 and bonuses of
    // -0.05 now and -0.1 next, aim goes from 0.7 to 0.75. The clamp keeps the bar within 0 to 1
    // for offsets outside that range.
    const float aimNow = std::clamp(1 - t.randOffset, 0.0f, 1.0f);
    const float aimAfter = std::clamp(1 - (t.randOffset - cur.accuracy + nR), 0.0f, 1.0f);
    // The test is below zero, unlike the other rows, because a better part has a more negative
    // value; fabs turns the gain positive for display.
    row(accuracyPro, max.accuracy < 0, aimNow, aimAfter,
        G(aimNow * 100) + "%<color=#FFE300>(+" + NumberText(std::fabs(nR - cur.accuracy) * 100, "N1") +
            "%)</color>",
        G(aimNow * 100) + "%" + kMax);
}

// Needs a next row; Init calls it only when there is one. Diamonds take the main price slot when
// the row asks for them, and coins take it only when it does not. A row of 5 diamonds and 1000
// coins shows 5 there and 1000 in txtCoin.
void EquipLevelupPopCtr::InitPrice()
{
    const EquipVO& next = *_nextEquip;
    const Color white = Color::white();
    Transform* icon = btnLevelup ? btnLevelup->transform()->Find("Image") : nullptr;
    Text* price = txtDiamond.get();
    // Clears the red a previous run may have left, since below the colour is only ever changed to
    // red.
    if (price)
        price->SetColor(white);
    int64_t amount = 0;
    bool short_ = false;
    if (next.diamond >= 1)
    {
        SetSprite(ImageOf(icon), commAtlas, "diamond");
        amount = next.diamond;
        short_ = GameData::Diamond() < next.diamond;
    }
    else if (next.coin >= 1)
    {
        SetSprite(ImageOf(icon), commAtlas, "goldS");
        amount = next.coin;
        short_ = GameData::Coin() < next.coin;
    }
    if (price)
    {
        price->SetText(GameUtil::ToShort(amount));
        if (short_)
            price->SetColor(kRed);
    }
    // A row asking both shows the coins too: what is charged is what is shown.
    if (Text* coin = txtCoin.get())
    {
        const bool both = next.diamond >= 1 && next.coin >= 1;
        coin->gameObject()->SetActive(both);
        if (both)
        {
            coin->SetText(GameUtil::ToShort(next.coin));
            coin->SetColor(GameData::Coin() < next.coin ? kRed : white);
            if (coin->transform()->childCount() > 0)
                SetSprite(ImageOf(coin->transform()->GetChild(0)), commAtlas, "goldS");
        }
    }

    _fragIsEnough = true;
    // The fragment panels share this parent, which InitMax switches off as a whole.
    if (RectTransform* panels = frag ? dynamic_cast<RectTransform*>(frag->parent()) : nullptr)
        panels->gameObject()->SetActive(true);
    // The first fragment is required, so an id the table lacks blocks the upgrade. The second is
    // optional: an id of 0 or less means there is none. The flag starts true and can only be
    // lowered.
    if (!InitFragPanel(frag.get(), next.fragment_id, next.cost))
        _fragIsEnough = false;
    if (RectTransform* second = frag2.get())
    {
        second->gameObject()->SetActive(next.fragment_id2 > 0);
        if (next.fragment_id2 > 0 && !InitFragPanel(second, next.fragment_id2, next.cost2))
            _fragIsEnough = false;
    }
}

// Fills one fragment panel and returns whether the held fragments cover the cost. A fragment
// missing from the table hides the panel and returns false.
bool EquipLevelupPopCtr::InitFragPanel(RectTransform* panel, int fragmentId, int cost)
{
    FragmentVO* f = FragmentRow(fragmentId);
    if (!f)
    {
        Debug::LogError("EquipLevelupPopCtr: part " + PartName() + " of tank " + std::to_string(TankId) +
                        " names fragment " + std::to_string(fragmentId) + ", which the fragment table lacks");
        if (panel)
            panel->gameObject()->SetActive(false);
        return false;
    }
    // Without a panel the answer is still worked out, because the caller uses it to allow the
    // upgrade.
    if (!panel)
        return FragmentsHeld(f->id) >= cost;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    const Color white = Color::white();
    SetText(panel->Find("TextTitle"), loc.GetValue("comm_frag_name", {f->name}), &white);
    SetText(panel->Find("TextDes"), f->des);
    SetText(panel->Find("TextLv"), f->_level);
    if (!loc.IsChinese())
        if (Text* lv = TextOf(panel->Find("TextLv")))
            lv->SetFontSize(17);

    const int held = FragmentsHeld(f->id);
    // Capped at the cost so the bar never passes full: holding 12 for a cost of 5 reads 5/5,
    // holding 3 reads 3/5 in red with the bar at 0.6.
    const int shown = std::min(cost, held);
    const bool enough = shown >= cost;
    if (Transform* bar = panel->Find("Probar"))
        if (auto* pro = bar->gameObject()->GetComponent<MyProgressBar>())
        {
            // A cost of 0 is paid: a full bar, never 0 / 0.
            pro->TweeenProgress(cost > 0 ? static_cast<float>(shown) / cost : 1.0f, nullptr);
            SetText(pro->text ? pro->text->transform() : nullptr, std::to_string(shown) + "/" + std::to_string(cost),
                    enough ? &white : &kRed);
        }
    // Panels come in two layouts, with the icon directly inside or under IconBg. Either way the
    // icon's parent is what gets tinted.
    Transform* icon = panel->Find("Icon");
    if (!icon)
        icon = panel->Find("IconBg/Icon");
    if (icon)
    {
        // The table stores colour channels as 0 to 255, while Color takes 0 to 1.
        if (Image* bg = ImageOf(icon->parent()))
            bg->SetColor(Color{f->_color.r / 255.0f, f->_color.g / 255.0f, f->_color.b / 255.0f, f->_color.a / 255.0f});
        SetSprite(ImageOf(icon), fragAtlas, "frag" + std::to_string(f->id));
    }
    return enough;
}

// Puts the popup in its top-level state. With the fragment flag false, FixedUpdate and the
// tutorial pointer have nothing to do. InitPrice does not undo the changes made to the button
// here.
void EquipLevelupPopCtr::InitMax()
{
    _fragIsEnough = false;
    if (RectTransform* panels = frag ? dynamic_cast<RectTransform*>(frag->parent()) : nullptr)
        panels->gameObject()->SetActive(false);
    if (ButtonEffect* up = btnLevelup.get())
    {
        up->SetInteractive(false);
        Transform* t = up->transform();
        if (t->childCount() > 0)
            t->GetChild(0)->gameObject()->SetActive(false);
        if (t->childCount() > 1)
        {
            Transform* label = t->GetChild(1);
            // The text may sit on the label itself or on its first child.
            Text* text = TextOf(label);
            if (!text && label->childCount() > 0)
                text = TextOf(label->GetChild(0));
            if (text)
                text->SetText(LocalizationModel::GetInstance().GetValue("comm_max_lv"));
            label->SetLocalPosition(Vector3::zero());
        }
        if (auto* rt = dynamic_cast<RectTransform*>(t))
            rt->SetAnchoredPosition({rt->anchoredPosition().x, kMaxButtonY});
    }
    if (Text* price = txtDiamond.get())
        price->SetText("");
    if (Text* coin = txtCoin.get())
        coin->gameObject()->SetActive(false);
}

// All checks come before the first charge, so a refused upgrade takes nothing. Each refusal shows
// a tip and leaves the popup open.
void EquipLevelupPopCtr::Upgrade()
{
    if (_closing || !_nextEquip)
        return;
    const EquipVO& next = *_nextEquip;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (next.diamond > 0 && GameData::Diamond() < next.diamond)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_DIAMOND), 0, 300);
        return;
    }
    if (next.coin > 0 && GameData::Coin() < next.coin)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_COINS), 0, 300);
        return;
    }
    // Checked again on the row itself, so the fragments counted are the ones spent.
    const bool fragsHeld = FragmentRow(next.fragment_id) && FragmentsHeld(next.fragment_id) >= next.cost &&
                           (next.fragment_id2 <= 0 ||
                            (FragmentRow(next.fragment_id2) && FragmentsHeld(next.fragment_id2) >= next.cost2));
    // _fragIsEnough is what the panels showed at the last Init, while fragsHeld is counted now;
    // both must hold.
    if (!_fragIsEnough || !fragsHeld)
    {
        // The player sees the same tip for a shortage and for a broken row, so only the log tells
        // them apart.
        if (!FragmentRow(next.fragment_id) || (next.fragment_id2 > 0 && !FragmentRow(next.fragment_id2)))
            Debug::LogError("EquipLevelupPopCtr: refused the upgrade of " + PartName() + " of tank " +
                            std::to_string(TankId) + ": its row names a fragment the fragment table lacks");
        GameTipCtr::Show(loc.GetValue("alert_no_frag"), 0, 300);
        return;
    }

    Spend(next.fragment_id, next.cost);
    if (next.fragment_id2 > 0)
        Spend(next.fragment_id2, next.cost2);
    // No branch is needed for a currency the row does not ask for, as subtracting 0 changes
    // nothing.
    GameData::SetDiamond(GameData::Diamond() - next.diamond);
    GameData::SetCoin(GameData::Coin() - next.coin);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();

    const std::string part = PartName();
    // The new level must be saved before Init runs, because Init looks up the level and both rows
    // from storage.
    const int index = EquipModel::GetTankPartLevel(TankId, part) + 1;
    EquipModel::SaveTankPartLevel(TankId, part, index);

    AudioManager::Instance()->PlaySoundEffect(kUpgradeSound, 1, 0, true);
    TaskModel::GetInstance().AddTaskCount(TaskType::UpgrdeTankPart, 1);
    if (Particle2DQrix* p = upgradeParticle.get())
        p->Play();

    Init();
    // Comes after Init so that reaching the top level leaves the upgrade button dead while the
    // close button stays live.
    SetButtonsLive(true);
    // Called last of the state changes, so the listener already finds the new level and balances.
    if (OnUpgraded)
        OnUpgraded();
    InternalSDK::LogEventWithName("upgrade_equip",
                                  {{"equip", part}, {"equip_level", part + "_" + std::to_string(index + 2)}});
    // The first successful upgrade completes the tutorial step, even if the pointer was never
    // shown.
    if (!GameData::Guide_EquipUpgrade_IsCompleted())
    {
        GameData::SetGuide_EquipUpgrade_IsCompleted(true);
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->HideGuideLayer(0.1f);
    }
}

// Init colours the prices only on opening and after an upgrade, so a balance that grows in between
// is picked up here. Prices are watched only while a next row exists and the fragments suffice.
void EquipLevelupPopCtr::FixedUpdate()
{
    if (!_nextEquip || !_fragIsEnough)
        return;
    const EquipVO& next = *_nextEquip;
    Text* price = txtDiamond.get();
    if (IsRed(price))
    {
        // Turns white once the balance arrives (coins from the board, say); never red again by itself.
        if ((next.coin > 0 && next.diamond < 1 && GameData::Coin() >= next.coin) ||
            (next.diamond > 0 && GameData::Diamond() >= next.diamond))
            price->SetColor(Color::white());
    }
    // The second price is tested against coins alone, and only while visible, since InitPrice
    // hides it unless the row asks for both currencies.
    if (Text* coin = txtCoin.get(); IsRed(coin) && coin->gameObject()->activeSelf() && GameData::Coin() >= next.coin)
        coin->SetColor(Color::white());
}

// The flag makes a second call do nothing, stops Upgrade, and ends an opening coroutine that is
// still waiting. It is set before the closing animation starts, so none of these can happen during
// it.
void EquipLevelupPopCtr::Close()
{
    if (_closing)
        return;
    _closing = true;
    SetButtonsLive(false);
    if (ButtonEffect* up = btnLevelup.get())
        if (auto* g = up->gameObject()->GetComponent<Graphic>())
            g->SetRaycastTarget(false);
    StartCoroutine(SmallPopAnim::Close(Anim(), Ref<GameObject>(gameObject())));
}
