// The tank store opened from the home screen over a board of the test's own: its remembered tab,
// the rows it offers and why the others are locked, the virtualised list and buying through the
// board.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/data/models/MergeModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/SaveKeys.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/home/store/store_fixture.h"

namespace
{
using namespace storetest;

// Adds two counts of cell objects, those bound to a row and those parked in the pool, so a test
// can check that their sum stays the same while rows change hands.
class TankStore : public StoreWorld
{
protected:
    // Cells bound to a row, and whether each bound one meets the band.
    static int BoundCount(TankStorePopCtr* store)
    {
        // A cell whose row is out of view keeps its data and its x but has an empty itemCtr, so
        // the length of the cell list says nothing about how many objects are in use.
        int n = 0;
        for (const TankStorePopCtr::Cell& c : store->cells())
            n += c.itemCtr ? 1 : 0;
        return n;
    }
    // Counts the objects lying in the pool under this name; one that is bound to a row has been
    // taken out and is not counted.
    static int Waiting() { return VexelPoolManager::Instance()->WaitingCount("TankStoreItem"); }
};

// The chosen tab lives in the static _selectedTankId, which outlasts the popup. The fixture puts
// it back to 1 before and after a test, so the first opening here starts on tank 1.
TEST_F(TankStore, TheTabChosenLastIsKeptAcrossOpenings)
{
    LoadBoard();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(ChildShown(Tab(store, 1), "Selected"));
    EXPECT_EQ(store->cells().front().data->tank_id, 1);
    // The tab template is gone, one tab per tank stands in its place.
    EXPECT_EQ(store->tabBar->Find(TankStorePopCtr::kTabTemplate), nullptr);
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
        EXPECT_NE(Tab(store, tank.id), nullptr) << tank.id;

    // Goes through the button's onClick, the way a tap does, so the wiring of the tab is tested
    // along with the switch.
    Click(Tab(store, 3));
    EXPECT_FALSE(ChildShown(Tab(store, 1), "Selected"));
    EXPECT_TRUE(ChildShown(Tab(store, 3), "Selected"));
    EXPECT_EQ(store->cells().front().data->tank_id, 3);
    store->OnClickClose();
    Run(1.0f);
    // The old popup has to be gone before the second opening; otherwise the tab could be kept
    // simply because the same popup is still there.
    EXPECT_EQ(TankStorePopCtr::Instance(), nullptr);

    store = OpenTankStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(ChildShown(Tab(store, 3), "Selected"));
    EXPECT_FALSE(ChildShown(Tab(store, 1), "Selected"));
    for (const TankStorePopCtr::Cell& c : store->cells())
        EXPECT_EQ(c.data->tank_id, 3);

    // The tab already selected keeps its list and its cells.
    TankStoreItemCtr* first = store->cells().front().itemCtr.get();
    // Compares the object and not its data, because a list built anew for the same tank would show
    // equal rows.
    Click(Tab(store, 3));
    EXPECT_EQ(store->cells().front().itemCtr.get(), first);
}

// Checks the layout of the rows tank by tank: levels 1 to 13 in order, 210 units apart, after a
// left margin of 20.
TEST_F(TankStore, EveryTankListsItsRowsUpToTheTopLevelAndNoHigher)
{
    LoadBoard();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
    {
        SCOPED_TRACE(tank.id);
        store->OnClickTab(tank.id);
        ASSERT_EQ(store->cells().size(), 13u);
        for (size_t i = 0; i < store->cells().size(); ++i)
        {
            const TankStorePopCtr::Cell& c = store->cells()[i];
            EXPECT_EQ(c.data->tank_id, tank.id);
            EXPECT_EQ(c.data->level, static_cast<int>(i) + 1);
            // Level 1 sits at 20, level 2 at 230 and level 13 at 210 * 12 + 20 = 2540.
            EXPECT_FLOAT_EQ(c.x, 210.0f * static_cast<float>(i) + 20);
        }
        // The content is 2750 wide, which is exactly where the last cell ends: it starts at 2540
        // and is 210 wide.
        EXPECT_FLOAT_EQ(store->scrollView->content()->sizeDelta().x, 13 * 210 + 20);
        EXPECT_FLOAT_EQ(store->scrollView->content()->anchoredPosition().x, 0);
    }
}

// A row above level 1 is offered when the best tank of its type on the board is at least two
// levels higher. Level 1 needs just the tank type to be unlocked.
TEST_F(TankStore, RowsAreBuyableTwoLevelsBelowTheBoardsBestAndOthersSayWhy)
{
    struct Case
    {
        const char* name;
        std::map<int, MergeCellVO> board;
        std::vector<int> unlocked;
        int tank;
        int level;
        bool buyable;
        std::string lockText;
    };
    // With a level-6 tank the rows up to 6 - 2 = 4 are buyable, and level 5 asks for 5 + 2 = 7.
    // For a locked type the level-1 row gives the reason the type is locked, while level 2 still
    // names the merge level it waits for.
    const std::vector<Case> cases = {
        {"no tank of the type: level 1 only", {}, {}, 1, 1, true, ""},
        {"no tank of the type: level 2 waits for 4", {}, {}, 1, 2, false, "Merge to Lv4 to unlock"},
        {"a level-6 tank: level 1", {{7, Tank(1, 6)}}, {}, 1, 1, true, ""},
        {"a level-6 tank: level 4", {{7, Tank(1, 6)}}, {}, 1, 4, true, ""},
        {"a level-6 tank: level 5 waits for 7", {{7, Tank(1, 6)}}, {}, 1, 5, false, "Merge to Lv7 to unlock"},
        {"tank 2 locked: comes tomorrow", {}, {}, 2, 1, false, "Unlocks tomorrow"},
        {"tank 2 locked: level 2", {}, {}, 2, 2, false, "Merge to Lv4 to unlock"},
        {"tank 3 locked", {}, {}, 3, 1, false, "Locked"},
        {"tank 3 locked: level 2", {}, {}, 3, 2, false, "Merge to Lv4 to unlock"},
        {"tank 3 unlocked", {}, {3}, 3, 1, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The board and the unlocks are saved before LoadBoard and before the store opens, so the
        // rows are judged against this case's state.
        SaveBoard(c.board);
        for (int id : c.unlocked)
            GameData::SaveTankUnlock(id);
        LoadBoard();
        TankStorePopCtr* store = OpenTankStore();
        ASSERT_TRUE(store);
        store->OnClickTab(c.tank);
        // The helper scrolls first because a row outside the visible band has no object to look
        // at.
        TankStoreItemCtr* item = ItemOfLevel(store, c.level);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->btnBuy->activeSelf(), c.buyable);
        // The two buttons exclude each other: a row shows either the buy button or the lock, never
        // both and never neither.
        EXPECT_EQ(item->btnLocked->activeSelf(), !c.buyable);
        if (!c.buyable)
        {
            EXPECT_EQ(TextOf(item->txtLocked), c.lockText);
        }
        EXPECT_EQ(TextOf(item->txtLv), "Lv" + std::to_string(c.level));
        // Offered rows show the tank in colour; the others its shadow.
        EXPECT_EQ(item->icon->color() == Color::white(), c.buyable);
        store->OnClickClose();
        Run(1.0f);
        // Wipes the unlocks and the board so they don't leak into the next case. This also removes
        // the tutorial flag that SetUp wrote, so it is set again; without it the next store would
        // open in tutorial mode.
        Prefs::DeleteAll();
        GameData::SetGuide_TankMerge_IsCompleted(true);
    }
}

// A row not yet offered shows the tank's black silhouette and nothing else: the picture's level badge
// (top left) and chevrons (top right) drew as a black dot and black marks over it. The silhouette
// keeps the coloured picture's width, scale and bottom, so the tank stands where its colour would.
TEST_F(TankStore, ALockedRowsSilhouetteDrawsNoBadgeOrChevrons)
{
    // With an empty board just level 1 is offered, so the levels picked below are all locked rows.
    SaveBoard(std::map<int, MergeCellVO>{});
    LoadBoard();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    store->OnClickTab(1);
    const float kCorner = 44; // the badge's and the chevrons' squares in the 220 x 180 picture
    for (int lv : {2, 3, 8, 12, 13})
    {
        SCOPED_TRACE("Lv" + std::to_string(lv));
        TankStoreItemCtr* item = ItemOfLevel(store, lv);
        ASSERT_TRUE(item);
        // The black tint hides the picture's colours but not its alpha, so the shape drawn is
        // decided by which pixels are opaque. That is why the loop below counts alpha.
        ASSERT_EQ(item->icon->color(), Color::black());
        // The full picture comes from the atlas and serves as the measure; the sprite the icon
        // shows may cover a smaller part of it.
        const std::shared_ptr<Sprite> full = store->tankAtlas->GetSprite("Tank1_" + std::to_string(lv));
        const std::shared_ptr<Sprite>& shown = item->icon->sprite();
        ASSERT_TRUE(full && shown);
        const Rect f = full->rect(), r = shown->rect();
        int marks = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
            {
                // Rows count upwards, so the top is at yMax. For a 220 x 180 picture starting at
                // (0, 0) the corners are rows 136 to 179 in columns 0 to 43 and 176 to 219. Both
                // rects are taken in the same texture coordinates, so a silhouette that ends below
                // row 136 has no pixel in either corner.
                const bool corner = y >= f.yMax() - kCorner && (x < f.x + kCorner || x >= f.xMax() - kCorner);
                marks += corner && shown->texture()->GetPixel(x, y).a > 64;
            }
        EXPECT_EQ(marks, 0) << "badge or chevron pixels drawn black";
        auto* rt = static_cast<RectTransform*>(item->icon->transform());
        // Pictures wider than kWideIcon are drawn at kWideIconScale, the others at their own size.
        // The full picture's width decides, so a row doesn't change scale when it unlocks.
        const float scale = f.width > TankStoreItemCtr::kWideIcon ? TankStoreItemCtr::kWideIconScale : 1.0f;
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, f.width * scale);
        // The height follows the shown sprite while the width follows the full picture: a
        // silhouette may lose rows but no columns.
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, r.height * scale);
        // The bottom edge is the anchored y minus the part of the height below the pivot. A full
        // 180-high picture at scale 1 is centred on 40, so its bottom is at 40 - 90 = -50; a
        // shorter silhouette needs another pivot or position to end at the same -50.
        EXPECT_NEAR(rt->anchoredPosition().y - rt->pivot().y * rt->sizeDelta().y, 40 - f.height * scale / 2, 1e-3f)
            << "the tank's bottom moved";
    }
    // The offered row is the whole picture again, in colour.
    TankStoreItemCtr* offered = ItemOfLevel(store, 1);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->icon->sprite(), store->tankAtlas->GetSprite("Tank1_1"));
    EXPECT_EQ(offered->icon->color(), Color::white());
    // The object may have shown a locked row before, since cells are reused. The pivot must
    // therefore be put back along with the sprite and the colour, or the coloured tank would stand
    // off centre.
    EXPECT_EQ(static_cast<RectTransform*>(offered->icon->transform())->pivot(), Vector2(0.5f, 0.5f));
}

// A dot needs both conditions, a tank that is unlocked and a tab not yet viewed. Viewing is saved
// per tank, so it holds for later openings.
TEST_F(TankStore, ATabDotShowsUntilItsUnlockedTankWasViewed)
{
    GameData::SaveTankUnlock(2);
    GameData::SaveTankUnlock(3);
    LoadBoard();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    // Tank 1 is viewed from the start; tank 4 is locked.
    EXPECT_FALSE(ChildShown(Tab(store, 1), "dot"));
    EXPECT_TRUE(ChildShown(Tab(store, 2), "dot"));
    EXPECT_TRUE(ChildShown(Tab(store, 3), "dot"));
    EXPECT_FALSE(ChildShown(Tab(store, 4), "dot"));

    Click(Tab(store, 2));
    EXPECT_FALSE(ChildShown(Tab(store, 2), "dot"));
    EXPECT_TRUE(GameData::IsTankStoreViewed(2));
    EXPECT_FALSE(GameData::IsTankStoreViewed(3));

    // Opening on a tab views it too.
    store->OnClickClose();
    Run(1.0f);
    // Sets the remembered tab directly, so that tank 3 is shown by the opening itself and no click
    // can be what marks it as viewed.
    TankStorePopCtr::_selectedTankId = 3;
    store = OpenTankStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(ChildShown(Tab(store, 3), "dot"));
    EXPECT_FALSE(ChildShown(Tab(store, 2), "dot"));
    EXPECT_TRUE(GameData::IsTankStoreViewed(3));
}

// Scrolls the list to several places, compares the bound cells with a band test worked out here,
// then checks that a tab switch and the close give the objects back.
TEST_F(TankStore, OnlyCellsMeetingTheBandHoldAnObjectAndAllGoBackToThePool)
{
    LoadBoard();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    const float band = store->BandWidth();
    ASSERT_GT(band, 0);
    std::set<TankStoreItemCtr*> seen;
    // Covers the left end, a small shift that keeps level 1 partly in view, a place in the middle,
    // and the right end, where the 2750-wide content ends with the band.
    for (float x : {0.0f, -100.0f, -1005.0f, -(2750.0f - band)})
    {
        SCOPED_TRACE(x);
        ScrollTo(store, x);
        for (const TankStorePopCtr::Cell& c : store->cells())
        {
            const float left = x + c.x;
            // A cell counts as visible up to 10 units beyond either edge. At x = -1005 level 5 (x
            // 860) spans -145 to 65 and is bound, while level 4 (x 650) spans -355 to -145 and is
            // not.
            const bool meets = left <= band + 10 && left + 210 >= -10;
            EXPECT_EQ(static_cast<bool>(c.itemCtr), meets) << "level " << c.data->level;
            if (TankStoreItemCtr* item = c.itemCtr.get())
            {
                seen.insert(item);
                // A reused object must carry the data and position of its new row, not those of
                // the row it served before.
                EXPECT_EQ(item->Data(), c.data);
                auto* rt = static_cast<RectTransform*>(item->transform());
                EXPECT_FLOAT_EQ(rt->anchoredPosition().x, c.x);
                EXPECT_EQ(item->transform()->parent(), store->scrollView->content());
            }
        }
    }
    // The pool lends the same few cells again and again.
    EXPECT_LE(seen.size(), 7u);

    const int bound = BoundCount(store);
    const int waiting = Waiting();
    ASSERT_GT(bound, 0);
    store->OnClickTab(2);
    EXPECT_EQ(store->scrollView->content()->anchoredPosition().x, 0);
    const int boundAfterTab = BoundCount(store);
    // Bound plus waiting is unchanged after the switch, so the old tab's objects went back and the
    // new tab was served without creating more.
    EXPECT_EQ(Waiting() + boundAfterTab, waiting + bound);

    store->OnClickClose();
    Run(1.0f);
    EXPECT_EQ(TankStorePopCtr::Instance(), nullptr);
    // After the close nothing is bound, so the pool holds the whole sum. A smaller number would
    // mean an object was destroyed with the popup or left behind.
    EXPECT_EQ(Waiting(), waiting + bound);
}

// The colour follows the coin balance while the store stays open, with no click or reopening in
// between.
TEST_F(TankStore, APriceTurnsRedAsSoonAsTheCoinsFallBelowIt)
{
    LoadBoard();
    GameData::SetCoin(100);
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    TankStoreItemCtr* item = store->cells().front().itemCtr.get();
    ASSERT_TRUE(item);
    const int64_t price = MergeModel::RealCoin(*item->Data());
    EXPECT_EQ(TextOf(item->txtCoin), std::to_string(price));
    EXPECT_EQ(item->txtCoin->color(), Color::white());

    // One coin short is enough for the warning colour, and below a balance equal to the price is
    // white again, so the limit itself still counts as affordable.
    GameData::SetCoin(price - 1);
    // A few frames pass so that the open row can notice the new balance.
    Run(0.05f);
    EXPECT_NE(item->txtCoin->color(), Color::white());
    GameData::SetCoin(price);
    Run(0.05f);
    EXPECT_EQ(item->txtCoin->color(), Color::white());
}

TEST_F(TankStore, BuyingPutsTheRowOnTheBoardAndARefusalChangesNothing)
{
    LoadBoard();
    // Exactly the price of the first tank, so the purchase leaves 0 and the next one must be
    // refused.
    GameData::SetCoin(20);
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    TankStoreItemCtr* item = store->cells().front().itemCtr.get();
    ASSERT_TRUE(item);
    Click(item->btnBuy->transform());
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(MergeViewCtr::Instance()->GetTanksCountInMerge(), 1);
    // The price rose with the purchase and shows red at once.
    const int64_t price = MergeModel::RealCoin(*item->Data());
    EXPECT_GT(price, 20);
    EXPECT_EQ(TextOf(item->txtCoin), std::to_string(price));
    EXPECT_NE(item->txtCoin->color(), Color::white());

    // With 0 coins the button can still be clicked; the refusal shows in the balance and the tank
    // count staying as they were.
    Click(item->btnBuy->transform());
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(MergeViewCtr::Instance()->GetTanksCountInMerge(), 1);
}

// Follows the tutorial through the store by the hand-overs the home screen records: first the cell
// to buy, then the close button, then the merge guide once the popup has closed.
TEST_F(TankStore, DuringTheMergeTutorialTheListStandsStillAndClosingHandsOver)
{
    // Guide flags count by their presence.
    Prefs::DeleteKey(SaveKeys::Guide_TankMerge);
    LoadBoard();
    GameData::SetCoin(20);
    // The record is static and may hold entries from before, so it is emptied to make the checks
    // speak for this opening alone.
    HomeUICtr::handOvers.clear();
    TankStorePopCtr* store = OpenTankStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->scrollView->enabled());
    EXPECT_TRUE(Recorded("TankStoreGuideCell TankStoreItem"));

    // The first tank of the tutorial points at the close button.
    Click(store->cells().front().itemCtr->btnBuy->transform());
    EXPECT_TRUE(Recorded("TankStoreGuideClose BtnClose"));
    // Buying alone must not start the merge guide, as the store still covers the board; the close
    // does that.
    EXPECT_FALSE(Recorded("GuideMerge"));
    store->OnClickClose();
    Run(1.0f);
    EXPECT_TRUE(Recorded("GuideMerge"));

    // Past the tutorial the list scrolls and closing hands nothing over.
    GameData::SetGuide_TankMerge_IsCompleted(true);
    HomeUICtr::handOvers.clear();
    store = OpenTankStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->scrollView->enabled());
    store->OnClickClose();
    Run(1.0f);
    EXPECT_FALSE(Recorded("GuideMerge"));
    // The store was opened twice in this test, once in the tutorial and once after it, and each
    // opening logs one show event.
    EXPECT_TRUE(CountEvent(TankStorePopCtr::kShowEvent) == 2);
}
} // namespace
