/*
 * Sells a random set of skills for diamonds. Start launches OpenRoutine, which shows the balance,
 * waits for the mask's fade and has Init build one row per offer. FillRow fills each row and binds
 * its button to Buy, which takes the price from two purses, adds the skill and switches the button
 * off. Closing and showing again go through OfferPopSteps and leave the rows alone.
 */
#include "battle/popups/SupplyStationPopCtr.h"

#include <cstdint>
#include <string>

#include "battle/hud/TankSceneUICtr.h"
#include "battle/popups/BattlePopups.h"
#include "battle/popups/OfferPopSteps.h"
#include "core/data/GameData.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/common/PanelPop.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(SupplyStationPopCtr);

using namespace engine;

namespace
{
constexpr float kTipFade = 1;
constexpr int kEnDesFont = 17;

// Widened before adding: two purses of 1.5 billion make 3 billion, more than a 32-bit int holds.
int64_t Spendable() { return static_cast<int64_t>(GameData::Diamond()) + GameData::LevelDimaond(); }
} // namespace

SupplyStationPopCtr* SupplyStationPopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<SupplyStationPopCtr>("SupplyStationPopCtr", kTemplatePath, parent,
                                                       BattlePopups::Child, 0);
}

void SupplyStationPopCtr::Start()
{
    if (btnClose)
        BindClick(btnClose->gameObject()->GetComponent<ButtonEffect>(), this, &SupplyStationPopCtr::OnClickClose);
    StartCoroutine(OpenRoutine(Ref<SupplyStationPopCtr>(this)));
}

void SupplyStationPopCtr::ShowDiamonds()
{
    if (Text* t = txtCurrDiamond.get())
        t->SetText(GameUtil::ToShort(Spendable()));
}

void SupplyStationPopCtr::ScaleIn()
{
    PanelPop::Play(container.get());
}

Routine SupplyStationPopCtr::OpenRoutine(Ref<SupplyStationPopCtr> self)
{
    {
        SupplyStationPopCtr* me = self.get();
        me->ShowDiamonds();
        Routine enter = OfferPopSteps::Enter(me->block, me->mask, me->container, kMaskAlpha);
        co_await enter;
    }
    SupplyStationPopCtr* me = self.get();
    // A close begun during the fade ends the opening here; otherwise the panel would pop back in
    // while Hide shrinks it.
    if (!me || me->_closing)
        co_return;
    me->Init();
    me->ScaleIn();
    if (GameObject* b = me->block.get())
        b->SetActive(false);
    InternalSDK::LogEventWithName("view_showpop_suppystation");
}

void SupplyStationPopCtr::Init()
{
    RectTransform* templ = itemTemplate.get();
    _offers = SkillModel::GetInstance().RandomSupplyStationSkill(kOffers);
    _rows.clear();
    if (Text* empty = txtEmpty.get())
        empty->gameObject()->SetActive(_offers.empty());
    if (!templ)
        return;
    if (_offers.empty())
    {
        // Nothing left to sell: no row, so no buy button without a skill behind it.
        templ->gameObject()->SetActive(false);
        return;
    }
    // Read before the loop, because the template itself is moved when it becomes the last row.
    float y0 = templ->anchoredPosition().y;
    size_t n = _offers.size();
    for (size_t k = 0; k < n; ++k)
    {
        bool last = k + 1 == n;
        RectTransform* row = templ;
        // The template serves as the last row and the others are copies, made while it is still
        // untouched. With three offers, copies go to y0 and y0 - kRowStep, and the template to y0
        // - 2 * kRowStep.
        if (!last)
            row = static_cast<RectTransform*>(Instantiate(templ->gameObject(), container.get(), false)->transform());
        row->SetAnchoredPosition({row->anchoredPosition().x, y0 - kRowStep * static_cast<float>(k)});
        _rows.emplace_back(row);
        FillRow(row, *_offers[k], last);
    }
}

void SupplyStationPopCtr::FillRow(RectTransform* row, SkillBaseVO& vo, bool last)
{
    row->gameObject()->name = "Item" + std::to_string(vo.id);
    row->gameObject()->SetActive(true);
    // The line separates a row from the next one, so the last row goes without.
    if (Transform* line = row->Find("Line"))
        line->gameObject()->SetActive(!last);
    OfferPopSteps::ShowSkill(row, vo, skillIcons.get());
    if (!LocalizationModel::GetInstance().IsChinese())
        if (Text* des = OfferPopSteps::ChildText(row, "TextDes"))
            des->SetFontSize(kEnDesFont);
    Transform* buy = row->Find("BtnBuy");
    if (Text* price = OfferPopSteps::ChildText(buy, "TxtPrice"))
        price->SetText(std::to_string(vo.priceInGame));
    // A row without "BtnBuy" passes null here and just stays without a click; ChildText above
    // accepts the null as well.
    AddBuyClick(vo, row, buy ? buy->gameObject()->GetComponent<ButtonEffect>() : nullptr);
}

void SupplyStationPopCtr::AddBuyClick(SkillBaseVO& skillBaseVO, RectTransform* item, ButtonEffect* btn)
{
    if (!btn || !item)
        return;
    // Drops whatever handlers the button came with, so one click leads to one purchase.
    btn->onClick.Clear();
    // Kept as a bare pointer, unlike the popup and the button: the skill has to outlive the row's
    // button.
    SkillBaseVO* skill = &skillBaseVO;
    btn->onClick.Add(
        [self = Ref<SupplyStationPopCtr>(this), b = Ref<ButtonEffect>(btn), skill]
        {
            if (self && b)
                self->Buy(*skill, b.get());
        });
}

void SupplyStationPopCtr::Buy(SkillBaseVO& vo, ButtonEffect* btn)
{
    // A bought row's button is off; a click that still reaches it buys nothing twice.
    if (!btn->Interactive())
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    int price = vo.priceInGame;
    // Checked against both purses together, which also guarantees that the split below cannot take
    // the run's diamonds under zero.
    if (Spendable() < price)
    {
        GameTipCtr::Show(loc.GetValue("alert_no_diamond"), 0, kTipY);
        return;
    }
    // The bank pays first; the run's diamonds take the shortfall.
    int bank = GameData::Diamond() - price;
    // A negative bank is the shortfall. With 30 banked, 50 from the run and a price of 60, bank
    // becomes -30, the run drops to 20 and the bank is stored as 0.
    if (bank < 0)
    {
        GameData::SetLevelDimaond(GameData::LevelDimaond() + bank);
        bank = 0;
    }
    GameData::SetDiamond(bank);
    if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
        hud->UpdateExpBar(false);
    // After both purses are written, so the popup shows the balance that is left.
    ShowDiamonds();
    SkillModel::GetInstance().AddTimeAndValue(vo);
    GameTipCtr::Show(loc.GetValue("skillpop_getskill_tip", {vo.name}), kTipFade, kTipY);
    // This is the state the check at the top of Buy reads. Nothing here turns the button on again,
    // so a bought row stays sold when the popup is reopened.
    btn->SetInteractive(false);
    if (Text* label = OfferPopSteps::ChildText(btn->transform(), "Text"))
        label->SetText(loc.GetValue("comm_ygmai"));
    InternalSDK::LogEventWithName("supplystation_buy_success");
}

void SupplyStationPopCtr::OnClickClose()
{
    OfferPopSteps::Close(this, _closing, mask, container, block);
}

void SupplyStationPopCtr::Show()
{
    // Init is not run again, so a second visit finds the same offers.
    OfferPopSteps::Reopen(gameObject(), _closing, mask.get(), container.get(), block.get(), kMaskAlpha);
}
