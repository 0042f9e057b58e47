// One merge cell: what a drop means (sell, put to use, move), the sell tip, box taps and the unlock
// of a locked cell.
#include <gtest/gtest.h>

#include "core/data/GameConst.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/Collider2D.h"
#include "core/widgets/drag/QrixDrag.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "merge_fixture.h"
#include "platform/ads/PluginManager.h"

namespace
{
using namespace mergetest;

TEST_F(MergeWorld, SellingPaysATenthOfThePriceOrTwoAndEmptiesTheCell)
{
    // A drop on the sell target is refused until this step is done. The flag is set once, outside
    // the loop, so every case relies on it still holding after App::ResetWorld.
    GameData::SetGuide_TankUse_IsCompleted(true);
    struct Case
    {
        int level;
        int64_t pays; // shipped prices: level 1 costs 20, level 4 185, level 15 648784
    };
    // The tenth is cut to a whole number, not rounded: 185 pays 18 and 648784 pays 64878.
    for (const Case& c : {Case{1, 2}, Case{4, 18}, Case{15, 64878}})
    {
        SCOPED_TRACE(c.level);
        App::ResetWorld();
        SaveBoard({{2, Tank(1, c.level)}});
        MergeViewCtr* board = LoadBoard();
        // Set after LoadBoard, because LoadBoard puts the coins back to what they were before the
        // load. From 100 the level 4 sale must end at 118.
        GameData::SetCoin(100);
        MergeCellCtr* cell = CellAt(2);
        // Over the sell area the tip shows the same number the sale pays.
        board->ShowOrHideRecycleTip(cell, true);
        EXPECT_EQ(board->recycle->Find("TextVal")->gameObject()->GetComponent<Text>()->text(), GameUtil::ToShort(c.pays));
        cell->DropOn(MergeCellCtr::kSellTarget);
        EXPECT_EQ(GameData::Coin(), 100 + c.pays);
        // An emptied record is tank id 0 at level 1, not level 0. The cell object itself stays
        // active and just its icon is switched off, so the cell can be filled again.
        EXPECT_EQ(Record(2), MergeCellVO(MergeCellType::NONE, 0, 1));
        EXPECT_TRUE(cell->gameObject()->activeSelf());
        EXPECT_FALSE(cell->icon()->enabled());
        // Dropping the model in memory makes the next GetInstance read the saved board, so the
        // check below fails if the sale changed the live record alone.
        MergeModel::ResetInstance();
        EXPECT_EQ(MergeModel::GetInstance().MergeCells[2].cellType, MergeCellType::NONE) << "saved";
    }
}

TEST_F(MergeWorld, DraggingOverTheSellAreaShowsTheTipOnlyAfterTheUseStep)
{
    SaveBoard({{2, Tank(1, 4)}});
    MergeViewCtr* board = LoadBoard();
    Transform* sell = board->SellArea()->transform();
    Vector2 from = ScreenOf(CellAt(2)->transform());
    Vector2 to = ScreenOf(sell);
    // The order matters: with false first the tank goes back to cell 2 and the second pass can
    // drag it again from the same point. The other way round it would be sold before the refusal
    // is tried.
    for (bool useDone : {false, true})
    {
        SCOPED_TRACE(useDone);
        if (useDone)
            GameData::SetGuide_TankUse_IsCompleted(true);
        Input::SimulateMouseButton(0, true, from);
        Frame();
        // The drag is spelled out here instead of using DragMouse, which releases the button at
        // the end; the tip has to be read while the finger is still down. The sixth step, 6 /
        // 6.0f, lands exactly on the sell area.
        for (int i = 1; i <= 6; ++i)
        {
            Input::SimulateMouseMove(from + (to - from) * (i / 6.0f));
            Frame();
        }
        Frame(); // the finger rests over the area
        EXPECT_TRUE(CellAt(2)->IsDrag);
        EXPECT_EQ(board->RecycleTipShown(), useDone);
        Input::SimulateMouseButton(0, false, to);
        Frames(30);
        EXPECT_FALSE(board->RecycleTipShown());
        // Before the step the drop falls through and the tank goes back; after it the tank is sold.
        EXPECT_EQ(Record(2).cellType, useDone ? MergeCellType::NONE : MergeCellType::TANK);
    }
}

TEST_F(MergeWorld, DropsThatGoBackChangeNothing)
{
    SaveBoard({{1, Tank(1, 3)}, {2, Cell(MergeCellType::BOX_NORMAL)}, {3, Tank(1, 5)}});
    MergeViewCtr* board = LoadBoard();
    // The whole board is kept as text, so a change to a neighbouring cell fails a case as well.
    // The cases share one loaded board, which works because each must leave it as it was.
    const std::string before = MergeModel::BoardJson(MergeModel::GetInstance().MergeCells);
    struct Case
    {
        const char* name;
        int target; // a cell index, or -1 for a target by name
        const char* targetName;
    };
    const Case cases[] = {
        {"its own cell", 1, nullptr},
        {"a locked cell", 0, nullptr},
        {"a box", 2, nullptr},
        {"the sell area before the use step", -1, MergeCellCtr::kSellTarget},
        {"not a cell", -1, "Background"},
        {"past the last cell", -1, "20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cell targets go through the pointer and so cover the hit test too; named targets are
        // handed straight to DropOn. Cell 0 is the locked one: SaveBoard replaces cells 1 to 3 and
        // leaves the rest at the default.
        if (c.target >= 0)
            DragCell(1, c.target);
        else
            CellAt(1)->DropOn(c.targetName);
        Frames(30);
        EXPECT_EQ(MergeModel::BoardJson(MergeModel::GetInstance().MergeCells), before);
        // The anchored position is relative to the parent, so it proves the return only together
        // with the parent check that follows.
        EXPECT_EQ(static_cast<RectTransform*>(CellAt(1)->transform())->anchoredPosition(), MergeViewCtr::CellPosition(1));
        EXPECT_EQ(CellAt(1)->transform()->parent(), board->cellContainer.get());
    }
}

TEST_F(MergeWorld, DroppingOnTheHomeTankPutsItToUseOnceTheMergeStepIsDone)
{
    SaveBoard({{2, Tank(1, 4)}});
    HomeUICtr* home = nullptr;
    LoadBoard();
    home = HomeUICtr::Instance();
    // The level checks below read tank 1, so the tank in use has to be the same kind as the one
    // dropped.
    ASSERT_EQ(GameData::CurrTank(), 1);

    CellAt(2)->DropOn(MergeCellCtr::kUseTarget);
    EXPECT_EQ(GameData::GetTankUsedLevel(1), 1) << "too early in the tutorial";

    GameData::SetGuide_TankMerge_IsCompleted(true);
    // Cleared after the refused drop, so that entries from loading or from that first try can't
    // satisfy the checks below.
    HomeUICtr::handOvers.clear();
    host::HostActivity::ClearLoggedEvents();
    // Through the pointer: the tank onto the use area above the board.
    DragMouse(ScreenOf(CellAt(2)->transform()), ScreenOf(home->btnTankUse->transform()));
    Frames(30);
    EXPECT_EQ(GameData::GetTankUsedLevel(1), 4);
    EXPECT_TRUE(GameData::Guide_TankUse_IsCompleted());
    EXPECT_TRUE(Recorded("Next"));
    // The production time is copied from the record itself because it isn't fixed by the test;
    // type, id and level are what is compared.
    EXPECT_EQ(Record(2), Tank(1, 4, Record(2).productTime)) << "the tank stays on the board";
    bool logged = false;
    // The value is the tank id, then the level: tank 1 at level 4 gives "1_4". An event logged
    // without parameters is passed over before it is read.
    for (const auto& e : host::HostActivity::loggedEvents())
        if (e.name == "use_tank" && e.params && e.params->at("tank_id_lv") == "1_4")
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(MergeWorld, ANormalBoxTapGivesALevelOneTank)
{
    SaveBoard({{2, Cell(MergeCellType::BOX_NORMAL)}});
    LoadBoard();
    MergeCellCtr* cell = CellAt(2);
    auto* tap = cell->GetComponent<ButtonEffect>();
    ASSERT_NE(tap, nullptr);
    // While the box is still falling it takes no taps.
    cell->icon()->SetColor(Color(1, 1, 1, 0.5f));
    EXPECT_FALSE(tap->ClickCheckAction());
    cell->icon()->SetColor(Color::white());
    // The check is asked by hand because the next line invokes the click handlers directly.
    ASSERT_TRUE(tap->ClickCheckAction());
    tap->onClick.Invoke();
    EXPECT_EQ(Record(2).cellType, MergeCellType::TANK);
    EXPECT_EQ(Record(2).tankLevel, 1);
    // The test doesn't fix which tank comes out of the box, so it accepts any kind that is free or
    // already unlocked.
    const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(Record(2).tankId);
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->unlocktype == DroneUnlockType::FREE || GameData::IsTankUnlocked(tank->id));
    Frame();
    EXPECT_EQ(cell->GetComponent<ButtonEffect>(), nullptr) << "a tank takes no taps";
    MergeModel::ResetInstance();
    EXPECT_EQ(MergeModel::GetInstance().MergeCells[2].cellType, MergeCellType::TANK) << "saved";
}

TEST_F(MergeWorld, VideoBoxesOpenOnlyForAWatchedVideo)
{
    // The level 9 tank in cell 7 is the yardstick for the special box: a tank of the same kind
    // must come out at 9 - 2 = 7, while another kind is only held to a minimum of 3.
    SaveBoard({{2, Cell(MergeCellType::BOX_SPECIAL)}, {3, Cell(MergeCellType::BOX_OPENBOX)}, {7, Tank(1, 9)}});
    LoadBoard();
    // Offline: the video is refused and the boxes stay.
    host::Network::SetInternetReachability(host::NetworkReachability::NotReachable);
    CellAt(2)->OnClickCell();
    CellAt(3)->OnClickCell();
    Frame();
    EXPECT_EQ(Record(2).cellType, MergeCellType::BOX_SPECIAL);
    EXPECT_EQ(Record(3).cellType, MergeCellType::BOX_OPENBOX);

    host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
    // With the grant immediate, the records can be read right after each click without running
    // frames. It is switched off again at the end because the manager is shared.
    PluginManager::Instance()->SetNativeDebug(true); // grants at once
    const int watched = GameData::WatchAd();
    HomeUICtr::handOvers.clear();
    host::HostActivity::ClearLoggedEvents();
    CellAt(2)->OnClickCell();
    EXPECT_EQ(Record(2).cellType, MergeCellType::TANK);
    if (Record(2).tankId == 1)
    {
        EXPECT_EQ(Record(2).tankLevel, 7) << "two below the best of its kind on the board";
    }
    else
    {
        EXPECT_GE(Record(2).tankLevel, 3);
    }
    EXPECT_EQ(Prefs::GetInt("SpecialBOXCDTime", 0), hometest::kNow);

    CellAt(3)->OnClickCell();
    // Unlike the special box, this one leaves its cell empty and pays through the popup.
    EXPECT_EQ(Record(3).cellType, MergeCellType::NONE);
    EXPECT_NE(GameObject::Find("/Canvas/HomeUI/OpenBoxPop(Clone)"), nullptr) << "the box popup pays it";
    EXPECT_EQ(Prefs::GetInt("RedBOXCDTime", 0), hometest::kNow);
    const std::vector<MapRewardVO>& rewards = CellAt(3)->redBoxRewards();
    // Asserted, not expected: the lines below index the first two rewards and would read past the
    // end of a shorter list.
    ASSERT_GE(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].type, GameConst::REWARD_TYPE_DIAMOND);
    EXPECT_GE(rewards[0].count, 10);
    EXPECT_LE(rewards[0].count, 20);
    EXPECT_EQ(rewards[1].type, GameConst::REWARD_TYPE_COIN);
    EXPECT_EQ(rewards[1].count, MergeViewCtr::Instance()->CalOfflineCoin(3600));
    EXPECT_EQ(GameData::WatchAd(), watched + 2);
    // Each box names itself once; both count as watched videos of the day.
    int special = 0, red = 0, watchedToday = 0;
    for (const auto& e : host::HostActivity::loggedEvents())
    {
        special += e.name == "video_opensepcialbox_success";
        red += e.name == "video_openredbox_success";
        // rfind with position 0 matches only at the start of the name, so this counts events by
        // prefix whatever follows it. Each comparison adds 0 or 1.
        watchedToday += e.name.rfind("watchads_oneday_", 0) == 0;
    }
    EXPECT_EQ(special, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(watchedToday, 2);
    PluginManager::Instance()->SetNativeDebug(false);
}

// No board is saved first, so cell 0 is locked by default. The click only hands over a request
// with the cell's index; the record changes when OnUnlockResult brings the answer, and a refusal
// leaves the cell able to take a later success.
TEST_F(MergeWorld, ALockedCellAsksForItsUnlockAndOpensOnlyWhenPaid)
{
    LoadBoard();
    MergeCellCtr* cell = CellAt(0);
    HomeUICtr::handOvers.clear();
    cell->OnClickCell();
    EXPECT_TRUE(Recorded("ShowCellUnlockPop 0"));
    cell->OnUnlockResult(false);
    EXPECT_EQ(Record(0).cellType, MergeCellType::LOCKED);
    cell->OnUnlockResult(true);
    EXPECT_EQ(Record(0).cellType, MergeCellType::NONE);
    Frame();
    EXPECT_EQ(cell->GetComponent<ButtonEffect>(), nullptr);
    MergeModel::ResetInstance();
    EXPECT_EQ(MergeModel::GetInstance().MergeCells[0].cellType, MergeCellType::NONE) << "saved";
}
} // namespace

namespace
{
using namespace mergetest;

// Counts the tips showing now among the container's direct children; an inactive child of that
// name is left out.
int CoinTipsOnBoard()
{
    int n = 0;
    RectTransform* container = MergeViewCtr::Instance()->cellContainer.get();
    for (int i = 0; i < container->childCount(); ++i)
        if (container->GetChild(i)->gameObject()->name == "CoinTip" && container->GetChild(i)->gameObject()->activeSelf())
            ++n;
    return n;
}

TEST_F(MergeWorld, CoinsArePaidWithoutATipWhileChapterSelectionIsOpenOrTheCellIsDragged)
{
    SaveBoard({{6, Tank(1, 4)}, {7, Tank(1, 4)}});
    LoadBoard();
    GameData::SetCoin(0);
    HomeUICtr::Instance()->ShowMapSelectPop();
    Frames(3);
    // Without this, a popup that failed to open would make the missing tips below meaningless.
    ASSERT_TRUE(HomeUICtr::IsMapSelectPopOpen());
    Clock::Advance(10);
    Frames(3);
    // Both tanks earn 7 for this advance of the clock, so the total is 2 * 7 = 14.
    EXPECT_EQ(GameData::Coin(), 2 * kRateLv4);
    EXPECT_EQ(CoinTipsOnBoard(), 0);

    Destroy(GameObject::Find("/Canvas/HomeUI/MapSelectPop(Clone)"));
    Frame();
    ASSERT_FALSE(HomeUICtr::IsMapSelectPopOpen());
    // The flag is set directly, with no pointer involved, so cell 6 counts as dragged while it
    // stays in place.
    CellAt(6)->IsDrag = true;
    Clock::Advance(10);
    Frames(3);
    // Coins add up over both advances: 14 from the first and 14 from this one make 28, so the
    // dragged cell was paid as well.
    EXPECT_EQ(GameData::Coin(), 4 * kRateLv4);
    EXPECT_EQ(CoinTipsOnBoard(), 1) << "only the cell left in place shows its tip";
}
} // namespace
