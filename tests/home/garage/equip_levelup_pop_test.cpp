/*
 * Checks the part upgrade popup against made-up rows for one part of tank 1: what it shows, what
 * it charges and when it refuses. The saved level is a row index, -1 for none, and an upgrade pays
 * the price in the next row and saves that row's index. Tests put rows into EquipModel before
 * Open, set the balances with Afford, call Upgrade, then read back the balances, the level, the
 * bars and the callback count. The rows must be in place before the popup opens, because Open
 * hands it the top row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/models/TaskModel.h"
#include "home/garage/EquipLevelupPopCtr.h"
#include "tests/home/garage/garage_home_fixture.h"

namespace
{
using namespace garagehome;

// The key of the part in the tables, the saved level and the analytics; the title shows
// equip_name_en instead.
constexpr const char* kPart = "炮弹";
constexpr int kFragA = 16;
constexpr int kFragB = 17;

// Tank 1's shells get three made-up rows, so the numbers under test stay put when the tables are
// retuned. Row 0 asks diamonds and coins and two fragments; row 2 is the top row.
class EquipLevelupPopTest : public GarageHome
{
protected:
    void SetUp() override
    {
        GarageHome::SetUp();
        EquipVO r0 = Row(10, 0.01f);
        r0.diamond = 5;
        r0.coin = 100;
        r0.cost = 2;
        r0.fragment_id2 = kFragB;
        r0.cost2 = 1;
        EquipVO r1 = Row(25, 0.02f);
        r1.coin = 200;
        r1.cost = 3;
        EquipVO r2 = Row(45, 0.03f);
        r2.diamond = 10;
        r2.cost = 4;
        SetRows({r0, r1, r2});
    }

    // A row with just the two stats and one fragment kind filled in; prices and fragment costs are
    // left for the caller to add.
    static EquipVO Row(float attack, float crit)
    {
        EquipVO r;
        r.tank_id = 1;
        r.equip_name = kPart;
        r.equip_name_en = "Shells";
        r.fragment_id = kFragA;
        r.attack = attack;
        r.crit = crit;
        return r;
    }

    // Replaces the part's whole row list in the model. The fixture's TearDown resets the model, so
    // the rows do not reach the next test.
    static void SetRows(std::vector<EquipVO> rows)
    {
        EquipModel::GetInstance()._tankEquipKV[EquipModel::PartKey(1, kPart)] = std::move(rows);
    }

    // Opens the popup and starts the count of upgrades again at 0; the callback adds one for each
    // upgrade that goes through. The result is null when the home screen opens nothing.
    EquipLevelupPopCtr* Open()
    {
        upgraded = 0;
        EquipModel& equips = EquipModel::GetInstance();
        GameObject* pop = home->ShowEquipUpgradePop(1, nullptr, equips.GetMaxEquipVO(1, kPart), [this] { ++upgraded; });
        if (!pop)
            return nullptr;
        Run(1.0f);
        return pop->GetComponent<EquipLevelupPopCtr>();
    }

    static std::string BarText(const Ref<MyProgressBar>& bar) { return bar->text->text(); }
    static std::string ButtonLabel(EquipLevelupPopCtr* pop) { return TextOf(pop->btnLevelup->transform()->GetChild(1)); }
    // Sets the four balances outright and does not add to them, so leftovers from an earlier step
    // do not count.
    static void Afford(int diamonds, int64_t coins, int fragA, int fragB)
    {
        GameData::SetDiamond(diamonds);
        GameData::SetCoin(coins);
        SetFrags(kFragA, fragA);
        SetFrags(kFragB, fragB);
    }

    int upgraded = 0;
};

TEST_F(EquipLevelupPopTest, UpgradesFromNoRowToMaxPayingWhatItShows)
{
    // Enough for the three upgrades: 5 + 10 diamonds, 100 + 200 coins and 2 + 3 + 4 = 9 of the 10
    // first fragments, which leaves 1.
    Afford(15, 300, 10, 1);
    EquipLevelupPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_NE(Event("view_showpop_equiplevel"), nullptr);
    EXPECT_EQ(TextOf(pop->txtTitle), "Shells");
    // The number shown is the saved index plus 2 until the top: -1 reads 1, 0 reads 2, 1 reads 3.
    // At the top index 2 it stays at 3 and reads MAX.
    EXPECT_EQ(BarText(pop->levelPro), "1<color=#FFE300>(+1)</color>");
    // No row yet: the difference is the first row's value.
    ASSERT_TRUE(Shown(pop->attackValPro));
    EXPECT_NE(BarText(pop->attackValPro).find("<color=#FFE300>(+10)</color>"), std::string::npos);
    EXPECT_NE(BarText(pop->critPro).find("%<color=#FFE300>(+1.0%)</color>"), std::string::npos);
    EXPECT_FALSE(Shown(pop->lifePro));
    // Diamonds and coins: both prices show.
    EXPECT_EQ(TextOf(pop->txtDiamond), "5");
    ASSERT_TRUE(Shown(pop->txtCoin));
    EXPECT_EQ(TextOf(pop->txtCoin), "100");
    EXPECT_TRUE(Shown(pop->frag2));
    EXPECT_EQ(TextOf(pop->frag->Find("Probar")), "2/2") << "held above the cost shows cost/cost";
    EXPECT_EQ(TextOf(pop->frag2->Find("Probar")), "1/1");
    EXPECT_TRUE(HandedOver("GuidePointAt BtnLevelup")) << "affordable: the tutorial hand goes on the button";

    pop->Upgrade();
    EXPECT_EQ(GameData::Diamond(), 10);
    EXPECT_EQ(GameData::Coin(), 200);
    EXPECT_EQ(Frags(kFragA), 8);
    EXPECT_EQ(Frags(kFragB), 0) << "exactly the cost leaves 0";
    // The first upgrade moves the saved index from -1 to 0, meaning row 0 is now installed.
    EXPECT_EQ(EquipModel::GetTankPartLevel(1, kPart), 0);
    EXPECT_EQ(upgraded, 1);
    const host::AnalyticsEvent* e = Event("upgrade_equip");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->params.has_value());
    EXPECT_EQ(e->params->at("equip"), kPart);
    // The event counts as the level bar does, so saved index 0 is reported as 2.
    EXPECT_EQ(e->params->at("equip_level"), std::string(kPart) + "_2");
    EXPECT_TRUE(GameData::Guide_EquipUpgrade_IsCompleted());
    EXPECT_TRUE(HandedOver("HideGuideLayer"));
    EXPECT_EQ(BarText(pop->levelPro), "2<color=#FFE300>(+1)</color>");
    EXPECT_FALSE(Shown(pop->txtCoin)) << "row 1 asks coins only";
    EXPECT_FALSE(Shown(pop->frag2));

    pop->Upgrade();
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(Frags(kFragA), 5);
    // Index B - 2: the last step still reads B with (+1).
    EXPECT_EQ(BarText(pop->levelPro), "3<color=#FFE300>(+1)</color>");

    pop->Upgrade();
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(Frags(kFragA), 1);
    EXPECT_EQ(EquipModel::GetTankPartLevel(1, kPart), 2);
    EXPECT_EQ(upgraded, 3);
    // MAX in place: no fragments, a gray button reading the max label, no price.
    EXPECT_EQ(BarText(pop->levelPro), "3<color=#FFE300>(MAX)</color>");
    EXPECT_NE(BarText(pop->attackValPro).find("<color=#FFE300>(MAX)</color>"), std::string::npos);
    EXPECT_FALSE(Shown(pop->frag));
    EXPECT_FALSE(pop->btnLevelup->Interactive());
    EXPECT_EQ(ButtonLabel(pop), "Max Level");
    EXPECT_EQ(TextOf(pop->txtDiamond), "");
    EXPECT_EQ(pop->btnLevelup->transform()->localPosition().y, EquipLevelupPopCtr::kMaxButtonY);

    // A direct call goes past the disabled button. It must neither move the index nor run the
    // callback, so upgraded stays at 3.
    pop->Upgrade();
    EXPECT_EQ(EquipModel::GetTankPartLevel(1, kPart), 2);
    EXPECT_EQ(upgraded, 3);

    Click(pop->btnClose.get());
    Run(1.0f);
    EXPECT_FALSE(home->transform()->Find("EquipLevelupPop(Clone)"));
}

TEST_F(EquipLevelupPopTest, AShortageIsRefusedInOrderAndSpendsNothing)
{
    struct Case
    {
        const char* name;
        int diamonds;
        int64_t coins;
        int fragA;
        const char* tip;
    };
    // Row 0 asks 5 diamonds, 100 coins and 2 fragments. Each case covers the prices checked
    // earlier and is one short on the next; the later ones are short too where they can be, so the
    // tip proves the order.
    const Case cases[] = {
        {"diamonds first", 4, 0, 0, "Not enough diamonds!"},
        {"then coins", 5, 99, 0, "Not enough coins!"},
        {"then fragments", 5, 100, 1, "Not enough fragments!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second fragment is held at its cost of 1 in each case, so it is never the reason for
        // a refusal.
        Afford(c.diamonds, c.coins, c.fragA, 1);
        EquipLevelupPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        pop->Upgrade();
        EXPECT_EQ(Tip(), c.tip);
        EXPECT_EQ(GameData::Diamond(), c.diamonds);
        EXPECT_EQ(GameData::Coin(), c.coins);
        EXPECT_EQ(Frags(kFragA), c.fragA);
        EXPECT_EQ(Frags(kFragB), 1);
        EXPECT_EQ(EquipModel::GetTankPartLevel(1, kPart), -1);
        EXPECT_EQ(upgraded, 0);
        // The popup is closed and given time to go, so the next case opens a fresh one with its
        // own balances.
        pop->Close();
        Run(1.0f);
    }
    EXPECT_FALSE(GameData::Guide_EquipUpgrade_IsCompleted());
}

TEST_F(EquipLevelupPopTest, AFragmentTheTableLacksCanNeverBePaid)
{
    EquipVO r0 = Row(10, 0);
    // Id 999 is not in the fragment table, yet a count can still be saved under it, so holding 5
    // must not be enough to pay.
    r0.fragment_id = 999;
    r0.cost = 1;
    SetRows({r0, Row(20, 0)});
    // Had the first fragment row stood in for the missing one, these would pay.
    const int first = FragmentModel::GetInstance().AllFragments[0].id;
    SetFrags(first, 5);
    SetFrags(999, 5);
    Afford(0, 0, 0, 0);
    // Afford has just written 0 to ids 16 and 17. The count is set again in case the table's first
    // fragment is one of them.
    SetFrags(first, 5);

    // The capture starts before Open because the missing fragment is logged while the popup opens.
    LogCapture log;
    EquipLevelupPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "names fragment 999, which the fragment table lacks"));
    pop->Upgrade();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused the upgrade"));
    EXPECT_EQ(EquipModel::GetTankPartLevel(1, kPart), -1);
    EXPECT_EQ(Frags(first), 5);
    EXPECT_EQ(Frags(999), 5);
}

TEST_F(EquipLevelupPopTest, RowsSitCloserForEachStatTheTopRowImproves)
{
    struct Case
    {
        const char* name;
        EquipVO top;
        float spacing;
    };
    // One improved stat gives a gap of 54, while attack, defend and far together give 50: two more
    // stats take 4 off the gap.
    EquipVO speed = Row(0, 0);
    speed.move_speed = 1;
    EquipVO three = Row(5, 0);
    three.defend = 2;
    three.far = 1;
    EquipVO aim = Row(0, 0); // a narrower spread shows its row but does not tighten them
    aim.move_speed = 1;
    aim.accuracy = -0.05f;
    for (const Case& c : {Case{"move speed only", speed, 54}, Case{"three stats", three, 50},
                          Case{"negative accuracy", aim, 54}})
    {
        SCOPED_TRACE(c.name);
        const EquipVO& top = c.top;
        const float spacing = c.spacing;
        // Two equal rows with none installed: the next row and the top row then have the same
        // stats, so the bars shown match the ones counted for the spacing.
        SetRows({top, top});
        EquipLevelupPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        const float levelY = pop->levelPro->transform()->localPosition().y;
        std::vector<float> ys;
        for (const Ref<MyProgressBar>& bar : {pop->lifePro, pop->attackValPro, pop->defendPro, pop->critPro,
                                              pop->attSpeedPro, pop->rangePro, pop->accuracyPro, pop->moveSpeedPro})
            if (Shown(bar))
                ys.push_back(bar->transform()->localPosition().y);
        ASSERT_FALSE(ys.empty());
        // Sorting through reverse iterators puts the largest y first. Up is positive, so ys[0] is
        // the bar right below the level bar.
        std::sort(ys.rbegin(), ys.rend());
        EXPECT_FLOAT_EQ(levelY - ys[0], spacing);
        for (size_t i = 1; i < ys.size(); ++i)
            EXPECT_FLOAT_EQ(ys[i - 1] - ys[i], spacing);
        // The accuracy bar is on view and so was measured above, yet the gap stayed at 54.
        if (top.accuracy < 0)
        {
            EXPECT_TRUE(Shown(pop->accuracyPro));
        }
        pop->Close();
        Run(1.0f);
    }
}

TEST_F(EquipLevelupPopTest, ThePriceTurnsWhiteOnceTheBalanceArrives)
{
    SetRows({[] {
                 EquipVO r = Row(10, 0);
                 r.coin = 500;
                 r.cost = 1;
                 return r;
             }(),
             Row(20, 0)});
    // The fragment is covered and only coins are short, 100 of 500, so the colour depends on coins
    // alone.
    Afford(0, 100, 1, 0);
    EquipLevelupPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    // A price in coins alone appears in txtDiamond, the first price text; txtCoin is used when
    // diamonds are asked as well.
    EXPECT_EQ(pop->txtDiamond->color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(HandedOver("GuidePointAt BtnLevelup")) << "no tutorial hand while it cannot be paid";
    GameData::SetCoin(500); // coins from the board
    Run(0.1f);
    EXPECT_EQ(pop->txtDiamond->color(), Color::white());
    GameData::SetCoin(100);
    Run(0.1f);
    EXPECT_EQ(pop->txtDiamond->color(), Color::white()) << "it never turns red again by itself";
}
} // namespace
