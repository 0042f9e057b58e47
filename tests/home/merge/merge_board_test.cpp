// The merge board on the home scene: the grid built from the saved board, the earnings of the time
// away, buying, merging and swapping, the merge hints and what the board saves.
#include <gtest/gtest.h>

#include <limits>

#include "core/data/models/TaskModel.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/core/Tags.h"
#include "engine/render/Sprite.h"
#include "home/shell/HomeTopBarCtr.h"
#include "merge_fixture.h"

namespace
{
using namespace mergetest;

// Returns the count of the first task of this type, or -1 when the current tasks hold none.
// Callers then skip their check, since which tasks are present is not up to them. Entries without
// a task row are passed over.
int TaskCount(TaskType type)
{
    for (TaskModel::MyTaskVO& t : TaskModel::GetInstance().GetTasks().tasks)
        if (t.TaskVO() && t.TaskVO()->type == type)
            return t.currCount;
    return -1;
}

// Gives an empty text when no tip exists or it has no label, so a case that expects no toast can
// compare with "" directly.
std::string ToastText()
{
    GameTipCtr* tip = GameTipCtr::instance();
    return tip && tip->txtInfo ? tip->txtInfo->text() : "";
}

TEST_F(MergeWorld, CellsSitOnTheGridOverNamedBackgroundsWithTheLabelsOnTop)
{
    MergeViewCtr* board = LoadBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->IsBuilt());
    struct Case
    {
        int index;
        Vector2 at;
    };
    // The grid has five columns with a step of 146 both ways, starting at (63, -63). Index 7 is
    // row 1, column 2: x = 63 + 2 * 146 = 355, y = -63 - 146 = -209.
    for (const Case& c : {Case{0, {63, -63}}, Case{4, {647, -63}}, Case{7, {355, -209}}, Case{19, {647, -501}}})
    {
        SCOPED_TRACE(c.index);
        MergeCellCtr* cell = CellAt(c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Index, c.index);
        EXPECT_EQ(static_cast<RectTransform*>(cell->transform())->anchoredPosition(), c.at);
        ASSERT_NE(cell->Bg.get(), nullptr);
        EXPECT_EQ(cell->Bg->gameObject()->name, std::to_string(c.index));
        EXPECT_EQ(static_cast<RectTransform*>(cell->Bg->transform())->anchoredPosition(), c.at + board->cellBgOffset);
        // The level label now draws above every cell, in the container.
        ASSERT_NE(cell->TextLV.get(), nullptr);
        EXPECT_EQ(cell->TextLV->transform()->parent(), board->cellContainer.get());
        // Siblings draw in index order, so a label with a higher index than its cell is painted
        // over it.
        EXPECT_GT(cell->TextLV->transform()->GetSiblingIndex(), cell->transform()->GetSiblingIndex());
    }
    EXPECT_EQ(board->GetCenterTank(), CellAt(7));
    // The grid has indices 0 to 19. One past the end and a negative index both give null instead
    // of reaching outside the list.
    EXPECT_EQ(board->GetCellItemByIdx(20), nullptr);
    EXPECT_EQ(board->GetCellItemByIdx(-1), nullptr);
    // The templates are gone: only the 20 cells and their backgrounds remain.
    Frame();
    EXPECT_EQ(board->cellItemPrefab.get(), nullptr);
    EXPECT_EQ(board->cellBgPrefab.get(), nullptr);
}

TEST_F(MergeWorld, EveryCellTypeDrawsItsSpriteAndOnlyTanksDrag)
{
    SaveBoard({{1, Tank(1, 3)}, {2, Cell(MergeCellType::BOX_NORMAL)}, {3, Cell(MergeCellType::BOX_SPECIAL)},
               {6, Cell(MergeCellType::BOX_OPENBOX)}});
    MergeViewCtr* board = LoadBoard();
    ASSERT_NE(board->mergeAtlas, nullptr) << "the board atlas ships with the game";
    struct Case
    {
        int index;
        const char* sprite; // null: no icon
        bool drags;
        bool badge;
    };
    // The six cases cover a locked cell (0), a tank, the three boxes and an empty cell (7). The
    // badge belongs to the special and the open box but not to the plain one.
    const Case cases[] = {
        {0, "+", false, false},      {1, "Tank1_3", true, false}, {2, "box1", false, false},
        {3, "box2", false, true},    {6, "box3", false, true},    {7, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        MergeCellCtr* cell = CellAt(c.index);
        Image* icon = cell->icon();
        if (c.sprite)
        {
            ASSERT_NE(icon->sprite(), nullptr);
            // Compares the pointers, so the atlas has to hand out the same sprite object for the
            // same name on each request.
            EXPECT_EQ(icon->sprite(), board->mergeAtlas->GetSprite(c.sprite));
            EXPECT_TRUE(icon->enabled());
            // Sprites wider than 200 px are drawn at half size.
            EXPECT_LE(static_cast<RectTransform*>(icon->transform())->sizeDelta().x, 200);
        }
        else
        {
            EXPECT_EQ(icon->sprite(), nullptr);
            EXPECT_FALSE(icon->enabled());
        }
        EXPECT_EQ(cell->DragCheck(), c.drags);
        EXPECT_EQ(cell->_videoIcon->gameObject()->activeSelf(), c.badge);
        // The one draggable case is the level 3 tank in cell 1, which is why a fixed "Lv3" is
        // enough here.
        EXPECT_EQ(cell->TextLV->text(), c.drags ? "Lv3" : "");
    }
    // Tank sprites of neighbouring levels differ.
    EXPECT_NE(board->mergeAtlas->GetSprite("Tank1_3")->rect(), board->mergeAtlas->GetSprite("Tank1_4")->rect());
}

TEST_F(MergeWorld, AnUnreadableSavedBoardGivesTheDefaultBoard)
{
    std::vector<MergeCellVO> bad = MergeModel::DefaultBoard();
    // Level 16 is one above the top level, so the text is valid JSON but holds a tank that cannot
    // exist. One such cell is enough to reject the whole board.
    bad[7] = Tank(1, 16);
    Prefs::SetString("MergeCells", MergeModel::BoardJson(bad));
    MergeModel::ResetInstance();
    // The capture has to start before the board is loaded, because the saved text is read and
    // reported during the load.
    LogCapture log;
    LoadBoard();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MergeModel: the saved board"));
    EXPECT_EQ(CellAt(7)->CellVO().cellType, MergeCellType::NONE);
    EXPECT_EQ(CellAt(0)->CellVO().cellType, MergeCellType::LOCKED);
    EXPECT_EQ(CellAt(7)->icon()->sprite(), nullptr);
}

// What the time away earned, found as the board is built.
TEST_F(MergeWorld, TimeAwayPaysWholePeriodsCappedAtSixHoursAndNeverLessThanNothing)
{
    struct Case
    {
        const char* name;
        std::map<int, MergeCellVO> cells;
        int64_t expect;
    };
    // The stamps are whole seconds on the frozen clock, so each time away below is exact.
    const int t = static_cast<int>(hometest::kNow);
    // A period is 10 s. 7 hours would be 2520 periods but 6 hours, or 2160, is the cap. 59 s round
    // down to 5. Each tank counts its own periods, so in the case of two tanks one adds 5 and the
    // other 10.
    const Case cases[] = {
        {"7 hours are capped at 2160 periods", {{1, Tank(1, 3, t - 7 * 3600)}}, 2160 * kRateLv3},
        {"59 s are 5 periods", {{1, Tank(1, 3, t - 59)}}, 5 * kRateLv3},
        {"two tanks add up", {{1, Tank(1, 3, t - 59)}, {2, Tank(1, 1, t - 100)}}, 5 * kRateLv3 + 10 * kRateLv1},
        {"a stamp of 0 earns nothing", {{1, Tank(1, 3, 0)}}, 0},
        {"a stamp in the future earns nothing and takes nothing",
         {{1, Tank(1, 3, t + 3600)}, {2, Tank(1, 1, t - 100)}}, 10 * kRateLv1},
        {"boxes earn nothing", {{1, MergeCellVO(MergeCellType::BOX_NORMAL, 1, 3)}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        App::ResetWorld();
        // This flag is static and survives ResetWorld(), so it must be cleared by hand or the
        // first paying case would decide the check of all later ones.
        HomeUICtr::offlinePopShowed = false;
        SaveBoard(c.cells);
        MergeViewCtr* board = LoadBoard();
        EXPECT_EQ(board->OfflineCoin(), c.expect);
        // Only a sum above 0 goes to the offline popup (which marks the run's offer as made).
        EXPECT_EQ(HomeUICtr::offlinePopShowed, c.expect > 0);
    }
}

TEST_F(MergeWorld, TheTimeAwayIsPaidOnlyThroughTheOfflinePopupAndNotOnASecondEntry)
{
    GameData::SetGuide_TankUse_IsCompleted(true);
    const int t = static_cast<int>(hometest::kNow);
    SaveBoard({{1, Tank(1, 3, t - 3600)}});
    const int64_t coins = GameData::Coin();
    MergeViewCtr* board = LoadBoard();
    // One hour is 3600 / 10 = 360 periods.
    EXPECT_EQ(board->OfflineCoin(), 360 * kRateLv3);
    EXPECT_TRUE(HomeUICtr::offlinePopShowed);
    // The cell moved its clock past the whole periods away: producing goes on from now.
    EXPECT_EQ(Record(1).productTime, t);
    // These frames let the steps after the build run, so a payment made a little later would show
    // up in the balance as well.
    Frames(6);
    EXPECT_EQ(GameData::Coin(), coins) << "the board itself never pays the time away";

    // Back home later in the same run: the time away is found again but earns nothing.
    Clock::Advance(3600);
    App::ResetWorld();
    MergeModel::ResetInstance();
    // Cleared so that the checks below see what the second entry handed over and not the first.
    // offlinePopShowed is left as it is: it is still true from the first entry, as later in the
    // same run of the game.
    HomeUICtr::handOvers.clear();
    board = LoadBoard();
    EXPECT_EQ(board->OfflineCoin(), 360 * kRateLv3);
    Frames(6);
    EXPECT_EQ(GameData::Coin(), coins);
    EXPECT_FALSE(Recorded("SetOfflineCoin"));
    EXPECT_TRUE(Recorded("SetDailyRewards")) << "the start-up chain goes on";
}

TEST_F(MergeWorld, AHighRateSumsAndPaysIn64BitsAndTheBalanceSaturates)
{
    const int t = static_cast<int>(hometest::kNow);
    SaveBoard({{1, Tank(1, 15, t - 7 * 3600)}});
    // The rate has to be raised before LoadBoard(), since the time away is summed while the board
    // is built.
    MergeModel::GetInstance().GetMerge(1, 15)->rate = 2'000'000'000;
    MergeViewCtr* board = LoadBoard();
    EXPECT_EQ(board->OfflineCoin(), int64_t{2160} * 2'000'000'000);
    // 360 periods at this rate come to 720,000,000,000. This method stops at the largest int
    // instead of wrapping round, while OfflineCoin() above holds its full 64-bit sum.
    EXPECT_EQ(board->CalOfflineCoin(3600), std::numeric_limits<int>::max());

    GameData::SetCoin(0);
    // 30 s are three periods, or 6,000,000,000 coins, which no longer fits in 32 bits.
    Clock::Advance(30);
    Frames(3);
    EXPECT_EQ(GameData::Coin(), int64_t{3} * 2'000'000'000);
    // Only 5 coins of room are left, so the next payment must stop at the maximum and not turn the
    // balance negative.
    GameData::SetCoin(std::numeric_limits<int64_t>::max() - 5);
    Clock::Advance(10);
    Frames(3);
    EXPECT_EQ(GameData::Coin(), std::numeric_limits<int64_t>::max());
}

TEST_F(MergeWorld, ATankPaysItsRateForEveryTenSecondsWithAFloatingTip)
{
    SaveBoard({{7, Tank(1, 4)}});
    LoadBoard();
    GameData::SetCoin(0);
    MergeCellCtr* cell = CellAt(7);
    const int64_t start = cell->productionStart();
    ASSERT_GT(start, 0);

    // One second short of a period must pay nothing, and the second added next completes it.
    Clock::Advance(9);
    Frames(3);
    EXPECT_EQ(GameData::Coin(), 0);
    Clock::Advance(1);
    Frames(3);
    EXPECT_EQ(GameData::Coin(), kRateLv4);
    // The stamp moves on by the period just paid. Without that the same ten seconds would pay
    // again in the next frame.
    EXPECT_EQ(Record(7).productTime, hometest::kNow + 10);
    // The tip rises over the cell, in the cell container, from the pool.
    bool tipShown = false;
    for (int i = 0; i < MergeViewCtr::Instance()->cellContainer->childCount(); ++i)
        if (Text* txt = MergeViewCtr::Instance()->cellContainer->GetChild(i)->gameObject()->GetComponentInChildren<Text>();
            txt && txt->text() == "+" + std::to_string(kRateLv4))
            tipShown = true;
    EXPECT_TRUE(tipShown);

    Clock::Advance(25); // two whole periods at once; the part of a third is dropped
    Frames(3);
    EXPECT_EQ(GameData::Coin(), 3 * kRateLv4);
}

// A cell keeps its tip's text and width between payments: a new amount must still show its own
// text, set off by its own width, and the old amount again its old one.
TEST_F(MergeWorld, EachPaymentsTipShowsItsAmountSetOffByItsOwnWidth)
{
    SaveBoard({{7, Tank(1, 4)}});
    LoadBoard();
    MergeCellCtr* cell = CellAt(7);
    RectTransform* container = MergeViewCtr::Instance()->cellContainer.get();
    // Tips are pooled and stay in the container after they end, so a match needs an active object
    // of the right name as well as the text. Otherwise an old tip could pass for the new one.
    auto tipShowing = [container](const std::string& text) -> Text* {
        for (int i = 0; i < container->childCount(); ++i)
        {
            GameObject* go = container->GetChild(i)->gameObject();
            Text* txt = go->GetComponentInChildren<Text>();
            if (go->name == "CoinTip" && go->activeSelf() && txt && txt->text() == text)
                return txt;
        }
        return nullptr;
    };
    // The amounts are 1, 2, 10 and again 1 times the rate. The third changes the text's width, and
    // the last returns to the first amount, so a text or width left over from the payment before
    // would show.
    const struct
    {
        int seconds;
        int periods;
    } payments[] = {{10, 1}, {20, 2}, {100, 10}, {10, 1}};
    for (const auto& p : payments)
    {
        Frames(70); // the last tip has ended and gone back to the pool
        Clock::Advance(p.seconds);
        Frames(3);
        const std::string text = "+" + std::to_string(p.periods * kRateLv4);
        Text* txt = tipShowing(text);
        ASSERT_NE(txt, nullptr) << text;
        // The tip is shifted left by half of what this width has over 45: a width of 145 would put
        // it 50 to the left of the cell.
        const float width = txt->preferredWidth() + static_cast<RectTransform*>(txt->transform())->rect().width;
        // The tip has started rising, not moving sideways.
        EXPECT_NEAR(txt->transform()->parent()->localPosition().x, cell->transform()->localPosition().x - (width - 45) * 0.5f,
                    0.01f)
            << text;
    }
}

TEST_F(MergeWorld, AllTanksPayingInOneStepPayTheirSum)
{
    // With no cell locked, all 20 cells hold a tank, so each cell has a merge row to read the rate
    // from in the loop below.
    SaveBoard(FullBoard(false));
    MergeViewCtr* board = LoadBoard();
    int64_t sum = 0;
    for (int i = 0; i < MergeModel::kCellCount; ++i)
        sum += board->GetCellItemByIdx(i)->mergeVO->rate;
    GameData::SetCoin(0);
    // One period ends for all tanks in the same step. The balance has to take their sum, with no
    // payment lost or overwritten by another.
    Clock::Advance(10);
    Frames(3);
    EXPECT_EQ(GameData::Coin(), sum);
    // Outside the production step a payment is written at once.
    board->Pay(5);
    EXPECT_EQ(GameData::Coin(), sum + 5);
}

TEST_F(MergeWorld, BuyingTakesThePriceRaisesTheNextAndCountsTheCoinsSpent)
{
    GameData::SetCoin(1000);
    MergeViewCtr* board = LoadBoard();
    MergeVO* row = board->RecommendMerge();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->tank_id, 1);
    ASSERT_EQ(row->level, 1);
    // Buying changes what RealCoin() returns for this same row, so the price paid must be read
    // before the click.
    const int64_t price = MergeModel::RealCoin(*row);
    const int spent = TaskCount(TaskType::SpendCoin);

    board->OnClickBuy();
    EXPECT_EQ(GameData::Coin(), 1000 - price);
    // Cell 0 is locked on the default board, which makes cell 1 the first empty one.
    EXPECT_EQ(Record(1), Tank(1, 1, static_cast<int>(hometest::kNow))) << "the first empty cell, producing";
    EXPECT_GT(MergeModel::RealCoin(*row), price);
    EXPECT_EQ(board->btnBuyTank->Find("TextCoin")->gameObject()->GetComponent<Text>()->text(),
              GameUtil::ToShort(MergeModel::RealCoin(*row)));
    // -1 means that no spending task is present, so there is no count to compare.
    if (spent >= 0)
    {
        // The task counts the coins that were paid, not the number of purchases.
        EXPECT_EQ(TaskCount(TaskType::SpendCoin), spent + price);
    }
    // Saved at once.
    MergeModel::ResetInstance();
    EXPECT_EQ(MergeModel::GetInstance().MergeCells[1].cellType, MergeCellType::TANK);
    // Before the merge step, with the tank store closed, the tutorial moves on instead.
    EXPECT_TRUE(Recorded("GuideMerge"));
    EXPECT_FALSE(Recorded("TankStoreGuideClose"));
}

TEST_F(MergeWorld, RefusedPurchasesTakeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<MergeCellVO> board;
        int64_t coins;
        const char* toast; // null: none
        bool unlockAsked;
    };
    // The first case breaks two conditions at once and fixes their order: the coins are checked
    // before the room. With enough coins, a locked cell leads to the offer to unlock it, and the
    // message about a full board is left for when nothing is locked.
    const Case cases[] = {
        {"too few coins on a full board", FullBoard(true), 1, "Not enough coins!", false},
        {"full with a locked cell", FullBoard(true), 100000, nullptr, true},
        {"full with nothing locked", FullBoard(false), 100000, "The board is full. Merge or sell a tank first!", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        App::ResetWorld();
        SaveBoard(c.board);
        GameData::SetCoin(c.coins);
        MergeViewCtr* board = LoadBoard();
        // Loading the board may hand things over too, so the list is emptied just before the
        // purchase.
        HomeUICtr::handOvers.clear();
        // The whole board is compared as text, so a change to any saved field of any cell would be
        // noticed.
        const std::string before = MergeModel::BoardJson(MergeModel::GetInstance().MergeCells);
        EXPECT_FALSE(board->BuyTank(board->RecommendMerge()));
        EXPECT_EQ(GameData::Coin(), c.coins);
        EXPECT_EQ(MergeModel::BoardJson(MergeModel::GetInstance().MergeCells), before);
        // The toast is read one frame after the refusal. ResetWorld() at the top of each case
        // clears away the toast of the case before.
        Frame();
        EXPECT_EQ(ToastText(), c.toast ? c.toast : "");
        EXPECT_EQ(Recorded("ShowCellUnlockPop 0"), c.unlockAsked);
    }
}

TEST_F(MergeWorld, WithoutAnyRowToOfferTheButtonBuysNothingAndKeepsItsLastOffer)
{
    MergeViewCtr* board = LoadBoard();
    MergeVO* offered = board->RecommendMerge();
    ASSERT_NE(offered, nullptr);
    Text* price = board->btnBuyTank->Find("TextCoin")->gameObject()->GetComponent<Text>();
    const std::string shown = price->text();

    // Every tank type locked: nothing can be offered any more.
    for (TankBasicVO& tank : TankModel::GetInstance().AllTanks)
    {
        // Both changes are needed for a tank that may already be unlocked: the type now asks for a
        // video, and the saved mark of an earlier unlock is removed.
        tank.unlocktype = DroneUnlockType::VIDEO;
        Prefs::DeleteKey(std::to_string(tank.id) + "_tank_unlocked");
    }
    ASSERT_EQ(MergeModel::GetInstance().RecommendMergeVO(), nullptr);
    LogCapture log;
    board->UpdateBuyButton();
    EXPECT_TRUE(log.Contains(LogLevel::Error, MergeViewCtr::kNoRecommendLog));
    // The old row stays the offer, and the price on the button still belongs to it, so the two
    // cannot drift apart.
    EXPECT_EQ(board->RecommendMerge(), offered);
    EXPECT_EQ(price->text(), shown);

    // A buy of no row does nothing.
    const int64_t coins = GameData::Coin();
    EXPECT_FALSE(board->BuyTank(nullptr));
    EXPECT_EQ(GameData::Coin(), coins);
    EXPECT_EQ(Record(1).cellType, MergeCellType::NONE);
}

TEST_F(MergeWorld, DraggingALevelThreeOntoAnotherMakesALevelFourAndSavesTheFirstReach)
{
    SaveBoard({{1, Tank(1, 3)}, {3, Tank(1, 3)}});
    LoadBoard();
    HomeUICtr::handOvers.clear();
    const int merges = TaskCount(TaskType::MergeTimes);
    // The look of the background is noted before any drag, as the highlight changes it and has to
    // give back exactly this colour and picture.
    const Color plain = CellAt(3)->Bg->color();
    const std::shared_ptr<Sprite> plainPicture = CellAt(3)->Bg->sprite();
    ASSERT_NE(plainPicture, nullptr);
    // The button is pressed and held on cell 1 without moving. Picking the tank up is enough to
    // light cell 3, while the empty cell 2 stays plain.
    Input::SimulateMouseButton(0, true, ScreenOf(CellAt(1)->transform()));
    Frames(20);
    EXPECT_NE(CellAt(3)->Bg->color(), plain) << "the merge partner lights up";
    EXPECT_EQ(CellAt(2)->Bg->color(), plain);
    // Letting go over the starting cell merges nothing, so the highlight is tested on its own
    // here. The real drag follows.
    Input::SimulateMouseButton(0, false, ScreenOf(CellAt(1)->transform()));
    Frames(20);
    EXPECT_EQ(CellAt(3)->Bg->color(), plain);
    EXPECT_EQ(CellAt(3)->Bg->sprite(), plainPicture);
    DragCell(1, 3);
    Frames(20);

    EXPECT_EQ(Record(3).cellType, MergeCellType::TANK);
    EXPECT_EQ(Record(3).tankLevel, 4);
    EXPECT_EQ(Record(1).cellType, MergeCellType::NONE);
    // The key is made of the tank id and the new level, so each tank keeps its own first reach of
    // each level.
    EXPECT_EQ(Prefs::GetInt("1_newlv_4", 0), 1);
    EXPECT_TRUE(Recorded("ShowMergeNewTankPop 1 4 +OnClosed")) << "celebrated; the auto-merge step follows it";
    EXPECT_TRUE(MergeViewCtr::Instance()->btnAutoMerge->gameObject()->activeSelf());
    if (merges >= 0)
    {
        EXPECT_EQ(TaskCount(TaskType::MergeTimes), merges + 1);
    }
    EXPECT_EQ(CellAt(3)->icon()->sprite(), MergeViewCtr::Instance()->mergeAtlas->GetSprite("Tank1_4"));
    // The partner lit up during the drag and looks like every other cell again.
    EXPECT_EQ(CellAt(3)->Bg->color(), CellAt(7)->Bg->color());
    EXPECT_EQ(CellAt(3)->Bg->sprite(), plainPicture);
    // The dragged cell went home, empty.
    EXPECT_EQ(static_cast<RectTransform*>(CellAt(1)->transform())->anchoredPosition(), MergeViewCtr::CellPosition(1));
    EXPECT_FALSE(CellAt(1)->icon()->enabled());
    // Saved by the drop.
    MergeModel::ResetInstance();
    EXPECT_EQ(MergeModel::GetInstance().MergeCells[3].tankLevel, 4);
}

TEST_F(MergeWorld, MergesAndSwapsOfTheBoard)
{
    struct Case
    {
        const char* name;
        MergeCellVO from, to;
        MergeCellVO expectFrom, expectTo;
    };
    const int t = static_cast<int>(hometest::kNow);
    // A merge empties the source and starts the clock of the new tank at now. In a swap each tank
    // takes its clock along. For the two level 15 tanks the clocks are the one difference, so they
    // alone show that a swap took place.
    const Case cases[] = {
        {"equal tanks merge", Tank(2, 5, t - 5), Tank(2, 5, t - 3), MergeCellVO(MergeCellType::NONE, 0, 1), Tank(2, 6, t)},
        {"two top-level tanks swap", Tank(1, 15, t - 5), Tank(1, 15, t - 3), Tank(1, 15, t - 3), Tank(1, 15, t - 5)},
        {"different levels swap with their clocks", Tank(1, 2, t - 5), Tank(1, 3, t - 3), Tank(1, 3, t - 3),
         Tank(1, 2, t - 5)},
        {"a move to an empty cell", Tank(1, 2, t - 5), MergeCellVO(), MergeCellVO(), Tank(1, 2, t - 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        App::ResetWorld();
        SaveBoard({{1, c.from}, {2, c.to}});
        MergeViewCtr* board = LoadBoard();
        // The cells start by moving their clocks onto the period grid; put them back.
        Record(1) = c.from;
        // From here the records hold the exact stamps of the case again, and ChangeCell() works on
        // these records.
        Record(2) = c.to;
        board->ChangeCell(CellAt(1), CellAt(2));
        EXPECT_EQ(Record(1), c.expectFrom);
        EXPECT_EQ(Record(2), c.expectTo);
    }
}

TEST_F(MergeWorld, AFirstReachWhileAPopupIsOpenIsNotCelebratedButCounts)
{
    SaveBoard({{1, Tank(1, 5)}, {2, Tank(1, 5)}});
    MergeViewCtr* board = LoadBoard();
    // Any object with the Pop tag counts as an open popup, so an empty one is enough to hold back
    // the celebration.
    GameObject* pop = GameObject::Create("SomePop");
    pop->SetTag("Pop");
    HomeUICtr::handOvers.clear();
    board->ChangeCell(CellAt(1), CellAt(2));
    // The reach is saved although nothing was shown, so it cannot be celebrated later either.
    EXPECT_EQ(Prefs::GetInt("1_newlv_6", 0), 1);
    EXPECT_FALSE(RecordedStartingWith("ShowMergeNewTankPop"));
    EXPECT_FALSE(board->btnAutoMerge->gameObject()->activeSelf()) << "only tank 1 level 4 shows auto-merge";

    // The level is reached for good: the next such merge ends the merge step instead.
    Destroy(pop);
    // Gives the destroyed popup a frame to go, so that it does not also hold back the second
    // merge.
    Frame();
    // The tanks are written straight into the records. This makes a second level 6 of tank 1
    // without loading the board again, which would lose the state left by the first merge.
    Record(6) = Tank(1, 5);
    Record(7) = Tank(1, 5);
    board->ChangeCell(CellAt(6), CellAt(7));
    EXPECT_FALSE(RecordedStartingWith("ShowMergeNewTankPop"));
    EXPECT_TRUE(GameData::Guide_TankMerge_IsCompleted());
    EXPECT_TRUE(Recorded("GuideTankUse"));
}

TEST_F(MergeWorld, MergeHintsPairEqualTanksBelowTheTopLevelOnceTheUseStepIsDone)
{
    // Cells 1 and 3 are equal but at the top level, and cell 6 has no partner. That leaves cells 2
    // and 8, of the same tank and level, as the pair.
    SaveBoard({{1, Tank(1, 15)}, {2, Tank(2, 3)}, {3, Tank(1, 15)}, {6, Tank(1, 2)}, {8, Tank(2, 3)}});
    MergeViewCtr* board = LoadBoard();
    std::vector<MergeCellCtr*> pair = board->GetMergeTanks();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], CellAt(2));
    EXPECT_EQ(pair[1], CellAt(8));

    // Before the use-tank step no hint shows.
    Run(5.5f);
    EXPECT_FALSE(CellAt(2)->IsMergeTip());
    GameData::SetGuide_TankUse_IsCompleted(true);
    // The same 5.5 s that showed no hint before the guide step now do show it, so the step is what
    // made the difference.
    Run(5.5f);
    EXPECT_TRUE(CellAt(2)->IsMergeTip());
    EXPECT_TRUE(CellAt(8)->IsMergeTip());
    EXPECT_FALSE(CellAt(1)->IsMergeTip());
    board->CancelAllMergeTip();
    EXPECT_FALSE(CellAt(2)->IsMergeTip());

    // A dragged or locked tank takes no part.
    CellAt(2)->LockDrag = true;
    // Without cell 2, cell 8 has no partner left. The result is then empty, never a single cell.
    EXPECT_TRUE(board->GetMergeTanks().empty());
}

TEST_F(MergeWorld, TheBoardIsSavedEveryFiveSeconds)
{
    LoadBoard();
    // Writing to the record saves nothing by itself, so the tank can reach the saved text only
    // through the timed save.
    Record(2) = Tank(3, 9);
    // The fields are searched in the order in which the JSON writes them, with 4 as the number of
    // the tank type. A change to either breaks this search, and also old saves if the number
    // changes.
    EXPECT_EQ(Prefs::GetString("MergeCells").find(R"("cellType":4,"tankId":3)"), std::string::npos);
    Run(5.1f);
    EXPECT_NE(Prefs::GetString("MergeCells").find(R"("cellType":4,"tankId":3,"tankLevel":9)"), std::string::npos);
}
} // namespace
