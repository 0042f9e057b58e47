// The supply station's shop: who pays a price (the bank first, the run's diamonds for the rest),
// the rows it builds, a bought row kept through a hide and a second visit, and nothing to sell.
#include <gtest/gtest.h>

#include "battle/popups/SupplyStationPopCtr.h"
#include "core/services/GameUtil.h"
#include "bonus_pops_fixture.h"

namespace
{
using namespace specialtest;

class SupplyPopWorld : public SpecialPopWorld
{
protected:
    // The station's popup as the HUD opens it, run until its panel is up and its block is off.
    SupplyStationPopCtr* Open()
    {
        if (!manager)
            manager = StillBattle();
        TankSceneUICtr::Instance()->ShowSupplyStationPop();
        SupplyStationPopCtr* pop = SupplyStationPopCtr::Instance();
        WaitOpen(pop);
        return pop;
    }

    void WaitOpen(SupplyStationPopCtr* pop)
    {
        for (int i = 0; i < 120 && pop && (pop->block->activeSelf() || IsTweening(pop->container.get())); ++i)
            Frame();
    }

    TankGameManager* manager = nullptr;

    static ButtonEffect* BuyButton(RectTransform* row)
    {
        Transform* b = row->Find("BtnBuy");
        return b ? b->gameObject()->GetComponent<ButtonEffect>() : nullptr;
    }
};

TEST_F(SupplyPopWorld, ThePriceIsPaidFromTheBankFirstAndTheRunTakesTheRest)
{
    struct Case
    {
        const char* name;
        int bank, run, price;
        int bankAfter, runAfter;
        bool bought;
    };
    const Case cases[] = {
        {"the bank pays part, the run the rest", 30, 50, 60, 0, 20, true},
        {"the bank pays it all", 100, 0, 60, 40, 0, true},
        {"exactly enough together", 10, 50, 60, 0, 0, true},
        {"short: nothing changes", 10, 40, 60, 10, 40, false},
        {"a label past a thousand is shortened", 20000, 5000, 60, 19940, 5000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::HostActivity::ClearLoggedEvents();
        GameData::SetDiamond(c.bank);
        GameData::SetLevelDimaond(c.run);
        SupplyStationPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->txtCurrDiamond->text(), GameUtil::ToShort(static_cast<int64_t>(c.bank) + c.run));
        ASSERT_FALSE(pop->offers().empty());
        SkillBaseVO* skill = pop->offers()[0];
        skill->priceInGame = c.price;
        int stacks = skill->currTimes;
        ButtonEffect* buy = BuyButton(pop->rows()[0].get());
        ASSERT_NE(buy, nullptr);
        buy->onClick.Invoke();

        EXPECT_EQ(GameData::Diamond(), c.bankAfter);
        EXPECT_EQ(GameData::LevelDimaond(), c.runAfter);
        EXPECT_EQ(pop->txtCurrDiamond->text(), GameUtil::ToShort(static_cast<int64_t>(c.bankAfter) + c.runAfter));
        EXPECT_EQ(TankSceneUICtr::Instance()->DiamondText()->text(), std::to_string(c.runAfter))
            << "the HUD counts the run's diamonds at once";
        EXPECT_EQ(skill->currTimes, stacks + (c.bought ? 1 : 0));
        EXPECT_EQ(buy->Interactive(), !c.bought);
        EXPECT_EQ(ChildText(buy->transform(), "Text")->text(), c.bought ? "Bought" : "Buy");
        EXPECT_EQ(Tipped("Not enough diamonds!"), !c.bought);
        EXPECT_EQ(Tipped("Skill gained: " + skill->name_en), c.bought);
        EXPECT_EQ(EventCount("supplystation_buy_success"), c.bought ? 1 : 0);
        EXPECT_EQ(EventCount("view_showpop_suppystation"), 1);

        // A second click on a bought row buys nothing more.
        buy->onClick.Invoke();
        EXPECT_EQ(skill->currTimes, stacks + (c.bought ? 1 : 0));
        TearDown();
        SetUp();
        manager = nullptr;
    }
}

TEST_F(SupplyPopWorld, ThreeOffersStandInRows220ApartTheLastBeingTheTemplateWithoutItsLine)
{
    manager = StillBattle();
    float y0 = Resources::Load<GameObject>(SupplyStationPopCtr::kTemplatePath)
                   ->GetComponent<SupplyStationPopCtr>()
                   ->itemTemplate->anchoredPosition()
                   .y;
    SupplyStationPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->offers().size(), 3u);
    ASSERT_EQ(pop->rows().size(), 3u);
    EXPECT_EQ(pop->rows()[2].get(), pop->itemTemplate.get());
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        RectTransform* row = pop->rows()[static_cast<size_t>(k)].get();
        const SkillBaseVO& vo = *pop->offers()[static_cast<size_t>(k)];
        EXPECT_FLOAT_EQ(row->anchoredPosition().y, y0 - 220.0f * static_cast<float>(k));
        EXPECT_EQ(row->Find("Line")->gameObject()->activeSelf(), k < 2);
        EXPECT_EQ(ChildText(row, "TextName")->text(), vo.name_en);
        EXPECT_EQ(ChildText(row, "BtnBuy/TxtPrice")->text(), std::to_string(vo.priceInGame));
        EXPECT_EQ(ChildText(row, "TextDes")->fontSize(), 17) << "English runs longer";
        EXPECT_EQ(row->gameObject()->GetComponent<Image>()->color(), Color(vo._color));
        EXPECT_TRUE(BuyButton(row)->Interactive());
    }
    EXPECT_NE(pop->offers()[0]->id, pop->offers()[1]->id);
    EXPECT_FALSE(Shown(pop->txtEmpty.get()));
}

TEST_F(SupplyPopWorld, ABoughtRowStaysBoughtThroughAHideAndASecondVisit)
{
    GameData::SetDiamond(500);
    SupplyStationPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    std::vector<int> ids;
    for (SkillBaseVO* s : pop->offers())
        ids.push_back(s->id);
    BuyButton(pop->rows()[1].get())->onClick.Invoke();
    std::string label = pop->txtCurrDiamond->text();

    pop->btnClose->GetComponent<ButtonEffect>()->onClick.Invoke();
    Run(0.6f);
    ASSERT_EQ(SupplyStationPopCtr::Instance(), pop) << "hidden, not destroyed";
    EXPECT_FALSE(pop->gameObject()->activeSelf());

    // Driving into the station again.
    TankSceneUICtr::Instance()->ShowSupplyStationPop();
    TankSceneUICtr::Instance()->ShowSupplyStationPop();
    EXPECT_EQ(Pops<SupplyStationPopCtr>(), 1);
    EXPECT_TRUE(pop->gameObject()->activeSelf());
    WaitOpen(pop);
    EXPECT_FLOAT_EQ(pop->container->localScale().x, 1);
    EXPECT_FLOAT_EQ(pop->mask->color().a, SupplyStationPopCtr::kMaskAlpha);
    std::vector<int> again;
    for (SkillBaseVO* s : pop->offers())
        again.push_back(s->id);
    EXPECT_EQ(again, ids) << "the same offer";
    EXPECT_FALSE(BuyButton(pop->rows()[1].get())->Interactive());
    EXPECT_EQ(ChildText(pop->rows()[1].get(), "BtnBuy/Text")->text(), "Bought");
    EXPECT_TRUE(BuyButton(pop->rows()[0].get())->Interactive());
    EXPECT_EQ(pop->txtCurrDiamond->text(), label);
    EXPECT_EQ(EventCount("view_showpop_suppystation"), 1) << "no second opening event";
}

TEST_F(SupplyPopWorld, NothingLeftToSellShowsNoRowAndNoLiveBuyButton)
{
    manager = StillBattle();
    FillEverySkill();
    SupplyStationPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->offers().empty());
    EXPECT_TRUE(pop->rows().empty());
    EXPECT_FALSE(Shown(pop->itemTemplate.get()));
    EXPECT_TRUE(Shown(pop->txtEmpty.get()));
    for (ButtonEffect* b : pop->GetComponentsInChildren<ButtonEffect>())
        EXPECT_NE(b->gameObject()->name, "BtnBuy");
    // The close button still works.
    pop->btnClose->GetComponent<ButtonEffect>()->onClick.Invoke();
    Run(0.6f);
    EXPECT_FALSE(pop->gameObject()->activeSelf());
}
} // namespace
