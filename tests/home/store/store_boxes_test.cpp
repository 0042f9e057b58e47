// The offers store's box offers: a box opened in the box popup, paid for (diamonds or a used video)
// only once the popup has paid out, and never two boxes of one offer at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/data/GameConst.h"
#include "core/data/models/StoreModel.h"
#include "engine/core/Debug.h"
#include "home/store/OpenBoxPopCtr.h"
#include "tests/home/store/store_fixture.h"

namespace
{
using namespace storetest;

class StoreBoxes : public StoreWorld
{
protected:
    static TankStoreBoxItemCtr* CellOf(StorePopCtr* store, int id)
    {
        for (const Ref<TankStoreBoxItemCtr>& c : store->itemCtrs)
            if (c && c->Data && c->Data->id == id)
                return c.get();
        return nullptr;
    }
    static std::vector<OpenBoxPopCtr*> Boxes()
    {
        std::vector<OpenBoxPopCtr*> out;
        Transform* home = HomeUICtr::Instance()->transform();
        for (int i = 0; i < home->childCount(); ++i)
            if (auto* pop = home->GetChild(i)->gameObject()->GetComponent<OpenBoxPopCtr>())
                out.push_back(pop);
        return out;
    }
};

TEST_F(StoreBoxes, ADiamondBoxIsPaidAtPayoutAndNeverTwiceAtOnce)
{
    struct Case
    {
        const char* name;
        int diamondsAtClick;
        int diamondsAtPayout;
        int cost;
    };
    // Offer 3 costs 120 diamonds.
    for (const Case& c : {Case{"exactly the price", 120, 120, 120}, Case{"more than the price", 200, 200, 120},
                          // Spent elsewhere while the box was open: the balance stops at 0.
                          Case{"less left at payout", 120, 0, 120}})
    {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        GameData::SetGuide_TankMerge_IsCompleted(true);
        LoadBoard();
        GameData::SetDiamond(c.diamondsAtClick);
        StorePopCtr* store = OpenStore();
        ASSERT_TRUE(store);
        TankStoreBoxItemCtr* cell = CellOf(store, 3);
        ASSERT_TRUE(cell);
        cell->OnClickBtn();
        Run(0.1f);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0]->OpenBoxType, "hongbox");
        EXPECT_EQ(Boxes()[0]->EventBoxType, "商店购买ID:3");
        EXPECT_EQ(GameData::Diamond(), c.diamondsAtClick);
        EXPECT_TRUE(TankStoreBoxItemCtr::BoxPending(3));
        cell->OnClickBtn();
        Run(0.1f);
        EXPECT_EQ(Boxes().size(), 1u);

        // The box pays its own diamonds first; the price comes off what it leaves.
        int boxDiamonds = 0;
        for (const MapRewardVO& r : Boxes()[0]->Rewards)
            if (r.type == GameConst::REWARD_TYPE_DIAMOND)
                boxDiamonds += r.count;
        GameData::SetDiamond(c.diamondsAtPayout);
        Boxes()[0]->OnClickClose();
        EXPECT_EQ(GameData::Diamond(), std::max(0, c.diamondsAtPayout + boxDiamonds - c.cost));
        Run(3.0f);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(TankStoreBoxItemCtr::BoxPending(3));
        store->OnClickClose();
        Run(1.0f);
    }
}

TEST_F(StoreBoxes, AVideoBoxUsesItsVideoOnlyOnceThePopupHasPaid)
{
    LoadBoard();
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    TankStoreBoxItemCtr* cell = CellOf(store, 2);
    ASSERT_TRUE(cell);
    cell->OnClickBtn();
    Run(0.1f);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0]->OpenBoxType, "lvbox");
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>3 / 3</b>");
    EXPECT_FALSE(cell->Waiting());
    EXPECT_EQ(CountEvent("video_store_2_success"), 1);

    Boxes()[0]->OnClickClose();
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>2 / 3</b>");
    EXPECT_TRUE(cell->Waiting());
}
} // namespace
