/*
 * Plays the tank garage popup on the home screen the way a player would. The fixture opens it
 * through the home controller, the tests tap cards, slots and the back button and let time run,
 * and the results are read off labels, colours and active flags. Tank, part and currency data live
 * in shared models, so tests that need a special table or saved levels write them before opening.
 * Changes made while the popup is open are followed by a short run, or by a direct call to the
 * popup's own handler, before anything is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/services/RewardedVideo.h"
#include "core/widgets/page/PageView.h"
#include "home/garage/EquipLevelupPopCtr.h"
#include "home/garage/PartLevelPopCtr.h"
#include "tests/home/garage/garage_home_fixture.h"

namespace
{
using namespace garagehome;

// Tank 1 is free, 2 is unlocked on login day 2, 3 after 5 videos, 4 for 300 diamonds.
class PartLevelPopTest : public GarageHome
{
protected:
    // Gives the popup a second of frames before handing it out. The result is null when no popup
    // came up, so the tests assert on it before using it.
    PartLevelPopCtr* Open()
    {
        home->ShowPartLevelPop();
        Run(1.0f);
        return PartLevelPopCtr::Instance();
    }

    // Ids start at 1 and the cards follow the table, so tank 4 is card index 3. This holds as long
    // as the ids have no gaps.
    static RectTransform* Card(PartLevelPopCtr* pop, int tankId) { return pop->tankCards()[tankId - 1].get(); }
    static Color CardColor(RectTransform* card) { return card->gameObject()->GetComponent<Image>()->color(); }
    static bool Locked(RectTransform* card) { return card->Find("Lock")->gameObject()->activeSelf(); }
    // Slots are found by child name, and those names are the same Chinese part keys that
    // EquipModel takes. A renamed slot would come back as null.
    static Transform* Slot(PartLevelPopCtr* pop, const char* part) { return pop->tankParts->Find(part); }
    // Reads the slot's last child as its label. A child added after the label in the layout would
    // make this read the wrong object.
    static std::string SlotLabel(PartLevelPopCtr* pop, const char* part)
    {
        Transform* slot = Slot(pop, part);
        return TextOf(slot->GetChild(slot->childCount() - 1));
    }
    std::string ModelName() const { return home->homeTank ? home->homeTank->gameObject()->name : "<none>"; }
};

// The page count is the tanks plus three placeholders, divided by six and rounded up: 3 + 3 fills
// one page, 4 + 3 starts a second, 9 + 3 fills two and 10 + 3 needs a third.
TEST_F(PartLevelPopTest, CardPagesEndWithThreeComingSoonCards)
{
    struct Case
    {
        int tanks;
        int pages;
    };
    for (Case c : {Case{3, 1}, Case{4, 2}, Case{6, 2}, Case{9, 2}, Case{10, 3}})
    {
        SCOPED_TRACE("tanks " + std::to_string(c.tanks));
        std::vector<TankBasicVO>& tanks = TankModel::GetInstance().AllTanks;
        // A full copy, because `tanks` refers to the shared table itself. Each round grows or cuts
        // that table, and the copy puts it back at the end of the round.
        std::vector<TankBasicVO> shipped = tanks;
        while (static_cast<int>(tanks.size()) < c.tanks)
        {
            // Extra tanks are clones of the first row with the next free id, which keeps the ids
            // without gaps: a fifth row gets id 5.
            TankBasicVO extra = shipped[0];
            extra.id = static_cast<int>(tanks.size()) + 1;
            tanks.push_back(extra);
        }
        // Cuts the table for a case smaller than the shipped one, such as three tanks. After the
        // loop above it changes nothing for the larger cases.
        tanks.resize(static_cast<size_t>(c.tanks));

        PartLevelPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->pageCount(), c.pages);
        EXPECT_EQ(static_cast<int>(pop->tankCards().size()), c.tanks);
        RectTransform* content = pop->pageView->content();
        ASSERT_EQ(content->childCount(), c.pages);
        // Six cards a page, in table order; the three placeholders follow the last tank.
        std::vector<Transform*> cards;
        for (int p = 0; p < content->childCount(); ++p)
        {
            Transform* page = content->GetChild(p);
            EXPECT_LE(page->childCount(), 6);
            for (int k = 0; k < page->childCount(); ++k)
                cards.push_back(page->GetChild(k));
        }
        ASSERT_EQ(static_cast<int>(cards.size()), c.tanks + 3);
        for (int k = 0; k < c.tanks + 3; ++k)
        {
            Transform* card = cards[static_cast<size_t>(k)];
            const bool placeholder = k >= c.tanks;
            // Comparing two booleans checks both directions: a placeholder must say "Coming soon"
            // and a real tank must not.
            EXPECT_EQ(TextOf(card->Find("Lock/Text")) == "Coming soon", placeholder) << "card " << k;
            // A placeholder's image is no raycast target, so a tap cannot select a tank that does
            // not exist.
            EXPECT_EQ(card->gameObject()->GetComponent<Image>()->raycastTarget(), !placeholder) << "card " << k;
            if (placeholder)
            {
                EXPECT_EQ(card->Find("Icon")->gameObject()->GetComponent<Image>()->color(), Color::black());
            }
        }

        // The popup must be gone before the next round, so that its cards are built anew from the
        // changed table.
        Click(pop->btnBack.get());
        Run(1.5f);
        EXPECT_EQ(PartLevelPopCtr::Instance(), nullptr);
        tanks = shipped;
    }
}

TEST_F(PartLevelPopTest, SelectingPreviewsAndClosingReloadsTheCurrentTank)
{
    Transform* before = home->homeTank->transform();
    // Position and scale are noted before opening, since the preview replaces the model and the
    // one loaded on closing must stand exactly where the first one did.
    const Vector3 homePos = before->localPosition();
    const Vector3 homeScale = home->HomeTankSc();

    PartLevelPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(PartLevelPopCtr::HidesCoinTips());
    EXPECT_EQ(pop->currTankId(), 1);
    // Yellow and white differ in the blue channel: 0 for the selected card, 1 for the white of the
    // others.
    EXPECT_EQ(CardColor(Card(pop, 1)).b, 0.0f) << "the tank on view has the yellow card";
    EXPECT_EQ(TextOf(pop->txtSelectName), "Cheetah <color=#FFE300>Lv1</color>");
    EXPECT_EQ(Event("view_show_tankfactory") != nullptr, true);

    Click(Card(pop, 2));
    Run(0.6f);
    EXPECT_EQ(pop->currTankId(), 2);
    EXPECT_EQ(GameData::CurrTank(), 1) << "the garage never changes the current tank";
    EXPECT_EQ(ModelName(), "Tank2_1_Show(Clone)");
    EXPECT_EQ(CardColor(Card(pop, 1)), Color::white());
    EXPECT_EQ(CardColor(Card(pop, 2)).b, 0.0f);
    EXPECT_FALSE(Shown(pop->tankParts)) << "tank 2 is locked: its login panel shows instead";
    EXPECT_TRUE(Shown(pop->unlockByLogin));
    EXPECT_EQ(TextOf(pop->unlockByLogin), "Log in on day 2 to unlock");

    // Selecting the tank on view again changes nothing, not even the model.
    Transform* model = home->homeTank->transform();
    Click(Card(pop, 2));
    Frames(2);
    // The same Transform pointer shows that the model was kept and not loaded again.
    EXPECT_EQ(home->homeTank->transform(), model);

    Click(pop->btnBack.get());
    Run(1.5f);
    EXPECT_EQ(PartLevelPopCtr::Instance(), nullptr);
    EXPECT_FALSE(PartLevelPopCtr::HidesCoinTips());
    // A listener left behind would let a later unlock event call into a popup that is already
    // gone.
    EXPECT_FALSE(Messenger::HasEventListener(GameConst::EVENT_TANK_UNLOCKED));
    ASSERT_TRUE(home->homeTank);
    // The preview of tank 2 gives way to tank 1, because the saved current tank was never touched
    // by the selection.
    EXPECT_EQ(ModelName(), "Tank1_1_Show(Clone)");
    EXPECT_EQ(home->homeTank->transform()->localPosition(), homePos);
    EXPECT_EQ(home->homeTank->transform()->localScale(), homeScale);
    EXPECT_EQ(GameData::CurrTank(), 1);
}

TEST_F(PartLevelPopTest, DiamondUnlockWithExactlyThePriceShowsThePartSlots)
{
    PartLevelPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    Click(Card(pop, 4));
    Run(0.6f);
    ASSERT_TRUE(Shown(pop->unlockByDiamond));
    EXPECT_FALSE(Shown(pop->tankParts));
    Text* price = pop->unlockByDiamond->Find("TextVal")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(price->text(), "300");

    // The price is 300, so 299 and 300 test both sides of the limit: the first must be refused
    // without taking a diamond, the second must succeed and leave 0.
    GameData::SetDiamond(299);
    Run(0.1f);
    EXPECT_EQ(price->color(), Color(1, 0, 0, 1)) << "short of diamonds: the price is red";
    pop->OnClickBuy();
    EXPECT_EQ(Tip(), "Not enough diamonds!");
    EXPECT_FALSE(GameData::IsTankUnlocked(4));
    EXPECT_EQ(GameData::Diamond(), 299);

    GameData::SetDiamond(300);
    Run(0.1f);
    EXPECT_EQ(price->color(), Color::white());
    pop->OnClickBuy();
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_TRUE(GameData::IsTankUnlocked(4));
    EXPECT_FALSE(Locked(Card(pop, 4)));
    EXPECT_FALSE(Shown(pop->unlockByDiamond));
    EXPECT_TRUE(Shown(pop->tankParts));
    // No part level was saved for this tank, and a part without a saved level reads as Lv1.
    EXPECT_EQ(SlotLabel(pop, "引擎"), "Engine <b>Lv1</b>");
    EXPECT_NE(Event("unlocked_tank_4"), nullptr);
    EXPECT_EQ(Tip(), "Tank unlocked: " + TankModel::GetInstance().GetTankBasicVOById(4)->name);
    EXPECT_EQ(GameData::CurrTank(), 1);
}

TEST_F(PartLevelPopTest, AVideoTankCountsDownAndUnlocksOnTheEvent)
{
    // Tank 3 needs 5 videos, so 3 watched leave 2 on both the card and the panel.
    GameData::SetWatchAd(3);
    PartLevelPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    RectTransform* card = Card(pop, 3);
    EXPECT_EQ(TextOf(card->Find("Lock/Text")), "2 more videos to unlock");
    Click(card);
    Run(0.6f);
    ASSERT_TRUE(Shown(pop->unlockByVideo));
    EXPECT_EQ(TextOf(pop->unlockByVideo), "2 more videos to unlock");

    // Videos watched elsewhere count down on the next physics step.
    RewardedVideo::CountWatched();
    Run(0.1f);
    EXPECT_EQ(TextOf(card->Find("Lock/Text")), "1 more videos to unlock");
    EXPECT_EQ(TextOf(pop->unlockByVideo), "1 more videos to unlock");

    RewardedVideo::CountWatched(); // reaches the count: the tank unlocks and the event is sent
    Run(0.1f);
    EXPECT_TRUE(GameData::IsTankUnlocked(3));
    EXPECT_FALSE(Locked(card));
    EXPECT_FALSE(Shown(pop->unlockByVideo));
    EXPECT_TRUE(Shown(pop->tankParts));
    EXPECT_EQ(TextOf(card->Find("Lock/Text")), "0 more videos to unlock") << "never below 0";

    // An event for a tank without a card changes nothing.
    TankBasicVO stranger;
    stranger.id = 99;
    Messenger::DispatchEvent<TankBasicVO>(GameConst::EVENT_TANK_UNLOCKED, stranger);
    EXPECT_TRUE(Shown(pop->tankParts));
}

TEST_F(PartLevelPopTest, PartSlotsShowTheirLevelsAndOpenTheUpgrade)
{
    EquipModel& equips = EquipModel::GetInstance();
    // Saved levels are row indices from 0, so `rows - 1` is the last row and shows as MAX. The
    // label runs two ahead of the index: nothing saved is Lv1, index 0 is Lv2 and index 2 is Lv4.
    const int rows = equips.GetMaxLv(1, "炮弹");
    EquipModel::SaveTankPartLevel(1, "炮弹", rows - 1);
    EquipModel::SaveTankPartLevel(1, "瞄准镜", 2);
    // Enough to pay the sight's next row: its flag pulses.
    EquipVO* next = equips.GetNextEquipVO(1, "瞄准镜");
    ASSERT_NE(next, nullptr);
    // Coins, diamonds and fragments are set to exactly the cost, so the flag must also come on
    // when nothing would be left over.
    GameData::SetCoin(next->coin);
    GameData::SetDiamond(next->diamond);
    SetFrags(next->fragment_id, next->cost);
    // A row may need one kind of fragment or two; an id of 0 or less means there is no second
    // kind.
    if (next->fragment_id2 > 0)
        SetFrags(next->fragment_id2, next->cost2);

    PartLevelPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(SlotLabel(pop, "炮弹"), "Shells <b>MAX</b>");
    EXPECT_EQ(SlotLabel(pop, "瞄准镜"), "Sight <b>Lv4</b>");
    EXPECT_EQ(SlotLabel(pop, "引擎"), "Engine <b>Lv1</b>");
    EXPECT_TRUE(Slot(pop, "瞄准镜")->Find("Flag")->gameObject()->activeSelf());
    EXPECT_FALSE(Slot(pop, "炮弹")->Find("Flag")->gameObject()->activeSelf());
    EXPECT_FALSE(Slot(pop, "引擎")->Find("Flag")->gameObject()->activeSelf());
    EXPECT_TRUE(HandedOver("GuidePointAt 瞄准镜 guide_equip_upgrade"));

    // The engine counts in the totals like the other parts.
    const std::string speedBefore = TextOf(pop->txtMoveSpeed);
    EquipModel::SaveTankPartLevel(1, "引擎", 0);
    // Called directly to redraw the popup after the save above. Index 0 moves the engine from Lv1
    // to Lv2, and the speed text must change with it.
    pop->OnUpgraded();
    EXPECT_NE(TextOf(pop->txtMoveSpeed), speedBefore);
    EXPECT_EQ(SlotLabel(pop, "引擎"), "Engine <b>Lv2</b>");

    Click(Slot(pop, "瞄准镜")->Find("Icon"));
    Frames(2);
    // The upgrade popup is looked up by its clone name under the home screen. The check before
    // gameObject() lets a missing popup fail the assertion below instead of crashing.
    GameObject* popup = home->transform()->Find("EquipLevelupPop(Clone)") ? home->transform()->Find("EquipLevelupPop(Clone)")->gameObject() : nullptr;
    ASSERT_NE(popup, nullptr);
    auto* up = popup->GetComponent<EquipLevelupPopCtr>();
    EXPECT_EQ(up->TankId, 1);
    // Compares pointers: the upgrade popup must hold the very row that EquipModel returns, not an
    // equal copy.
    EXPECT_EQ(up->MaxEquip, equips.GetMaxEquipVO(1, "瞄准镜"));
    EXPECT_TRUE(up->OnUpgraded != nullptr);
}
} // namespace
