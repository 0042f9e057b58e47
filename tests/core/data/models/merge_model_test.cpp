// The merge board's data: the saved board, prices, the buy recommendation and earnings.
#include <gmock/gmock.h>

#include "core/data/GameData.h"
#include "engine/core/Debug.h"
#include "tests/core/data/models/model_fixture.h"

using engine::Prefs;

namespace
{
// Twenty cells with no blanks and a fixed key order, since the saved string is compared character
// by character. Cells 1-3, 6-8 and 11-13 are open (cellType 0); the other eleven are locked
// (cellType 1).
constexpr const char* kDefaultBoardText =
    R"({"cellVOs":[)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":0,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},)"
    R"({"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1}]})";

// Tanks 1 and 2 are free, tank 3 unlocks by video.
constexpr const char* kTanks = R"([{"id": 1}, {"id": 2}, {"id": 3, "unlocktype": 5, "value": 9}])";

// With tank 1 at level 5 on the board, in ratio order: row 2 .05, row 1 .03, row 0 .01,
// row 3 .0067, row 7 .002 (a type the tank table lacks); row 4 is locked, rows 5 and 6 too high.
constexpr const char* kMerges = R"([
  {"tank_id": 1, "level": 1, "coin": 100, "rate": 1},
  {"tank_id": 1, "level": 2, "coin": 100, "rate": 3},
  {"tank_id": 1, "level": 3, "coin": 400, "rate": 20},
  {"tank_id": 2, "level": 1, "coin": 150, "rate": 1},
  {"tank_id": 3, "level": 1, "coin": 1, "rate": 100},
  {"tank_id": 2, "level": 3, "coin": 10, "rate": 10},
  {"tank_id": 1, "level": 5, "coin": 5, "rate": 4},
  {"tank_id": 9, "level": 1, "coin": 1000, "rate": 2}
])";

class MergeModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // Tables are written before the first model() call. PutTank calls model() as well, so a
        // test that replaces a table has to do so before it places a tank.
        ModelTest::SetUp();
        Write("tank", kTanks);
        Write("merge", kMerges);
    }
    MergeModel& model() { return MergeModel::GetInstance(); }
    void PutTank(int index, int tankId, int level, int productTime = 0)
    {
        // at() throws on an index off the board. The whole cell is replaced, so a locked cell
        // becomes an ordinary tank cell, and productTime 0 stands for a tank that has not produced
        // yet.
        MergeCellVO& cell = model().MergeCells.at(index);
        cell = MergeCellVO(MergeCellType::TANK, tankId, level);
        cell.productTime = productTime;
    }
    // Position in the merge table, -1 for none.
    int RowOf(const MergeVO* vo)
    {
        // The subtraction is valid just for a pointer into AllMerges, so lookups have to return
        // the table's own rows and not copies.
        return vo == nullptr ? -1 : static_cast<int>(vo - model().AllMerges.data());
    }
};

TEST_F(MergeModelTest, FirstStartHasTheDefaultBoardSavedInItsExactForm)
{
    MergeModel& m = model();
    ASSERT_EQ(m.MergeCells.size(), 20u);
    EXPECT_EQ(m.MergeCells, MergeModel::DefaultBoard());
    EXPECT_EQ(m.GetEmptyCell(), &m.MergeCells[1]);
    EXPECT_EQ(m.GetCanExpandCell(), &m.MergeCells[0]);
    // Building the default board does not write it; the key appears with the first SaveMergeCells.
    EXPECT_FALSE(Prefs::HasKey("MergeCells"));

    m.SaveMergeCells();
    EXPECT_EQ(Prefs::GetString("MergeCells"), kDefaultBoardText);
}

TEST_F(MergeModelTest, SavedBoardComesBackAsItWasLeft)
{
    // Cell 7 is open on the default board. Its production time has to survive the save, as the
    // earnings for time away are counted from it.
    PutTank(7, 2, 6, 1699999990);
    model().MergeCells[3].cellType = MergeCellType::BOX_OPENBOX;
    model().SaveMergeCells();
    std::string saved = Prefs::GetString("MergeCells");
    EXPECT_NE(saved.find(R"({"productTime":1699999990,"cellType":4,"tankId":2,"tankLevel":6})"), std::string::npos);

    // Dropping the models makes the next GetInstance read the board from the store instead of
    // returning the one in memory.
    ResetTableModels();
    MergeModel& again = MergeModel::GetInstance();
    MergeCellVO expected(MergeCellType::TANK, 2, 6);
    expected.productTime = 1699999990;
    EXPECT_EQ(again.MergeCells[7], expected);
    EXPECT_TRUE(again.HaveRedBox());
    EXPECT_FALSE(again.HaveSpecialBox());
    EXPECT_EQ(again.GetEmptyCell(), &again.MergeCells[1]);
}

// A saved text that has to be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct BadBoard
{
    const char* name;
    std::string text;
};

// The default board with cell 7 replaced.
std::string BoardWithCell7(const std::string& cell)
{
    std::string text = kDefaultBoardText;
    const std::string seventh = R"({"productTime":0,"cellType":0,"tankId":1,"tankLevel":1})";
    size_t at = 0;
    // Each pass finds the start of the next cell, and at + 1 steps off the one just found. The
    // pass with i = 7 lands on the eighth cell, index 7. Its text equals the string above, so that
    // string's length covers exactly the part to replace.
    for (int i = 0; i <= 7; ++i)
        at = text.find(R"({"productTime")", i == 0 ? 0 : at + 1);
    return text.replace(at, seventh.size(), cell);
}

// GoogleTest finds this through the namespace of its argument, so it has to stay beside BadBoard;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const BadBoard& c, std::ostream* os) { *os << c.name; }

class UnreadableBoard : public MergeModelTest, public ::testing::WithParamInterface<BadBoard>
{
};

// The text goes into the store before model() is first called, because the board is read when the
// model is built; the capture has to be open by then too. The refused text is kept unchanged under
// its own key.
TEST_P(UnreadableBoard, IsLoggedKeptAsideAndReplacedByTheDefault)
{
    Prefs::SetString("MergeCells", GetParam().text);
    engine::LogCapture log;
    EXPECT_EQ(model().MergeCells, MergeModel::DefaultBoard());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MergeModel: the saved board \"MergeCells\""));
    EXPECT_EQ(Prefs::GetString(MergeModel::kBadBoardKey), GetParam().text);
}

// The first four texts fail on their shape, such as 19 cells where 20 are needed. The others spoil
// just cell 7: levels 0 and 16 lie right outside the range 1 to 15, and tank 77 is not in the tank
// table. One bad cell is enough to refuse the whole board.
INSTANTIATE_TEST_SUITE_P(
    Boards, UnreadableBoard,
    ::testing::Values(BadBoard{"not_json", R"({"cellVOs":[{"productTime":0,)"},
                      BadBoard{"nineteen_cells", R"({"cellVOs":[)"
                                                 R"({},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]})"},
                      BadBoard{"no_cell_array", R"({"cells":[]})"},
                      BadBoard{"not_an_object", R"([1,2,3])"},
                      BadBoard{"unknown_cell_type", BoardWithCell7(R"({"productTime":0,"cellType":9,"tankId":1,"tankLevel":1})")},
                      BadBoard{"level_zero", BoardWithCell7(R"({"productTime":0,"cellType":4,"tankId":1,"tankLevel":0})")},
                      BadBoard{"level_sixteen", BoardWithCell7(R"({"productTime":0,"cellType":4,"tankId":1,"tankLevel":16})")},
                      BadBoard{"unknown_tank", BoardWithCell7(R"({"productTime":0,"cellType":4,"tankId":77,"tankLevel":2})")}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty text counts as no save at all, so nothing is logged and nothing is kept aside.
TEST_F(MergeModelTest, EmptySavedTextIsANewBoardWithoutComplaint)
{
    Prefs::SetString("MergeCells", "");
    engine::LogCapture log;
    EXPECT_EQ(model().MergeCells, MergeModel::DefaultBoard());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "MergeModel"));
    EXPECT_FALSE(Prefs::HasKey(MergeModel::kBadBoardKey));
}

TEST_F(MergeModelTest, EveryPurchaseRaisesThePriceByAFifthRoundedUp)
{
    MergeVO& five = model().AllMerges[6]; // coin 5
    EXPECT_EQ(MergeModel::RealCoin(five), 5);
    model().AddBoughtMergeCount(five);
    EXPECT_EQ(MergeModel::RealCoin(five), 6); // 5 + max(1, ceil(1.0))
    model().AddBoughtMergeCount(five);
    EXPECT_EQ(MergeModel::RealCoin(five), 8); // 6 + ceil(1.2)
    // The key is made of tank id and level, so the count is kept for each row apart. The same
    // purchase also records tank 1 as the type bought last, which steers the recommendation.
    EXPECT_EQ(Prefs::GetInt("buy_tank_count_1_5"), 2);
    EXPECT_EQ(MergeModel::GetPrevBuyTank(), 1);

    MergeVO& hundred = model().AllMerges[0];
    // Set straight on the row, so this count is not saved, unlike the two purchases above. Each
    // step starts from the price already raised: 100 + 20 = 120, then 120 + 24 = 144.
    hundred._boughtCount = 2;
    EXPECT_EQ(MergeModel::RealCoin(hundred), 144); // 120, then 144

    // The counts are saved: a new model starts from them.
    ResetTableModels();
    EXPECT_EQ(MergeModel::GetInstance().AllMerges[6]._boughtCount, 2);
    EXPECT_EQ(MergeModel::RealCoin(MergeModel::GetInstance().AllMerges[6]), 8);
}

// Each purchase multiplies the price by about 1.2, and 2^61 needs a factor of 4 to pass the 64-bit
// limit. Seven purchases give about 3.6 and eight about 4.3, so 50 go far beyond it and the price
// stays at the maximum.
TEST_F(MergeModelTest, PriceSaturatesInsteadOfWrapping)
{
    MergeVO vo;
    vo.coin = int64_t{1} << 61;
    vo._boughtCount = 50;
    EXPECT_EQ(MergeModel::RealCoin(vo), INT64_MAX);
}

// A tenth is cut to whole coins, so 25 pays 2 and 12345 pays 1234. Below 20 the flat 2 applies,
// where a tenth of 19 would pay 1.
TEST_F(MergeModelTest, SellingPaysTwoBelowTwentyElseATenth)
{
    MergeVO vo;
    for (auto [coin, paid] : {std::pair<int64_t, int64_t>{19, 2}, {20, 2}, {25, 2}, {30, 3}, {12345, 1234}})
    {
        vo.coin = coin;
        EXPECT_EQ(MergeModel::RecycleCoin(vo), paid) << coin;
    }
}

// A row is on offer when its level is at least two below the best tank of its type: level 3 is
// refused at best level 4 and allowed at 5. Level 1 is exempt, as it can be bought at best level
// 1, which is also the answer for a board without tanks.
TEST_F(MergeModelTest, BuyingNeedsAnOpenTankTypeAndTwoLevelsOfHeadroom)
{
    MergeModel& m = model();
    const MergeVO& level3 = m.AllMerges[2];
    EXPECT_EQ(m.GetMergeMaxLv(1), 1);
    EXPECT_TRUE(m.CheckMergeCanBuy(m.AllMerges[0], m.GetMergeMaxLv(1)));
    EXPECT_FALSE(m.CheckMergeCanBuy(level3, 4));
    EXPECT_TRUE(m.CheckMergeCanBuy(level3, 5));
    PutTank(2, 1, 4);
    PutTank(5, 1, 5); // locked cells hold tanks only in a broken save, but still count
    m.MergeCells[5].cellType = MergeCellType::LOCKED;
    // The answer is 4 and not 5, because the level 5 tank sits in a cell that is now LOCKED.
    EXPECT_EQ(m.GetMergeMaxLv(1), 4);

    // Best level 15 leaves ample headroom, so the locked type alone causes the refusal.
    EXPECT_FALSE(m.CheckMergeCanBuy(m.AllMerges[4], 15)); // tank 3 still locked
    GameData::SaveTankUnlock(3);
    EXPECT_TRUE(m.CheckMergeCanBuy(m.AllMerges[4], 1));
    EXPECT_TRUE(m.CheckMergeCanBuy(m.AllMerges[7], 1)); // a type the tank table lacks
}

// One question to the recommendation: the type bought last, the balance, and the expected position
// in kMerges.
struct RecommendCase
{
    const char* name;
    int boughtTank; // 0: nothing bought yet
    int64_t coins;
    int expectedRow;
};

void PrintTo(const RecommendCase& c, std::ostream* os) { *os << c.name; }

class Recommend : public MergeModelTest, public ::testing::WithParamInterface<RecommendCase>
{
};

TEST_P(Recommend, OffersTheBestAffordableRowOfTheLastBoughtType)
{
    const RecommendCase& c = GetParam();
    PutTank(6, 1, 5); // tank 1 levels 1 to 3 can be bought
    // A count of 0 records the type as bought last without raising any price, so the ratios listed
    // above kMerges still hold.
    if (c.boughtTank > 0)
        MergeModel::SaveBoughtTankCount(c.boughtTank, 1, 0);
    GameData::SetCoin(c.coins);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), c.expectedRow);
}

// With 150 coins row 2 (400) is too dear, so row 1 (100) is next by ratio. After buying tank 2,
// 150 coins just cover row 3. With 120 they do not, and the answer is row 2, the best ratio of
// all, even though it costs 400 and row 1 could be paid: the fallback ignores the balance.
INSTANTIATE_TEST_SUITE_P(
    Rows, Recommend,
    ::testing::Values(
        RecommendCase{"nothing_bought_best_affordable_of_any_type", 0, 150, 1},
        RecommendCase{"nothing_bought_everything_affordable", 0, 100000, 2},
        RecommendCase{"sticks_to_the_last_bought_type", 2, 150, 3},
        RecommendCase{"last_type_unaffordable_gives_the_best_ratio", 2, 120, 2},
        RecommendCase{"poor_and_nothing_bought_gives_the_best_ratio", 0, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The model keeps its sorted offer between calls (the button asks on every change of the balance):
// each input changed between two calls on the same model must still move the recommendation.
TEST_F(MergeModelTest, RecommendationFollowsTheBoardPricesUnlocksLastPurchaseAndCoinsBetweenCalls)
{
    PutTank(6, 1, 5);
    GameData::SetCoin(100000);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 2);

    PutTank(6, 1, 4); // level 3 of tank 1 is no longer on offer
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 1);

    MergeVO& row1 = model().AllMerges[1];
    // The price climbs 100, 120, 144, 173, 208, 250, 300, 360. It has to pass 300, because there
    // the ratio 3 / 300 equals row 0's 1 / 100 and the higher level would still win; at 360 it is
    // about .0083. These purchases also make tank 1 the type bought last.
    while (MergeModel::RealCoin(row1) <= 300) // its rate per price falls below row 0's
        MergeModel::AddBoughtMergeCount(row1);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 0);

    // Row 4 now has by far the best ratio, 100 coins of rate for a price of 1, but the affordable
    // rows of tank 1 come first.
    GameData::SaveTankUnlock(3);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 0) << "still the type bought last";
    MergeModel::SaveBoughtTankCount(3, 1, 0);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 4);

    MergeModel::SaveBoughtTankCount(1, 1, 0);
    GameData::SetCoin(50); // nothing of tank 1 affordable: the best ratio anyway
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 4);
    // Row 0 still costs 100 and is affordable again, so tank 1, the type bought last, takes over
    // from the better ratio of row 4.
    GameData::SetCoin(150);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 0);
}

// All three ratios are .01. With 1000 coins level 2 wins; with 150 its price of 200 is too high,
// and of the two level 1 rows the first in the table is taken. The level 4 tank gives level 2 its
// headroom.
TEST_F(MergeModelTest, EqualRatiosPreferTheHigherLevelThenTableOrder)
{
    Write("merge", R"([
      {"tank_id": 2, "level": 1, "coin": 100, "rate": 1},
      {"tank_id": 1, "level": 1, "coin": 100, "rate": 1},
      {"tank_id": 1, "level": 2, "coin": 200, "rate": 2}
    ])");
    PutTank(0, 1, 4);
    GameData::SetCoin(1000);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 2);
    GameData::SetCoin(150);
    EXPECT_EQ(RowOf(model().RecommendMergeVO()), 0);
}

// The only row belongs to the locked tank 3. The best-ratio fallback picks among open rows too, so
// callers have to expect null.
TEST_F(MergeModelTest, NoCandidateNoOffer)
{
    Write("merge", R"([{"tank_id": 3, "level": 1, "coin": 1, "rate": 1}])");
    GameData::SetCoin(1000);
    EXPECT_EQ(model().RecommendMergeVO(), nullptr);
}

// A period lasts 10 s and only whole ones pay: 95 s make 9 periods, 9 s make none. The rates of
// the tanks are added first, 20 + 3 + 0 = 23, giving 207. Without tanks the first merge row stands
// in.
TEST_F(MergeModelTest, CoinsForAPeriodOfProduction)
{
    MergeModel& m = model();
    EXPECT_EQ(m.GetOfflineCoinByTime(95), 9 * 1); // empty board: row 0's rate
    EXPECT_EQ(m.GetOfflineCoinByTime(-50), 0);
    PutTank(1, 1, 3);                            // rate 20
    PutTank(2, 1, 2);                            // rate 3
    PutTank(3, 2, 7);                            // no merge row: earns nothing
    EXPECT_EQ(m.GetOfflineCoinByTime(95), 9 * 23);
    EXPECT_EQ(m.GetOfflineCoinByTime(-50), 0);
    EXPECT_EQ(m.GetOfflineCoinByTime(9), 0);
}

// Each tank is counted from its own productTime. Seven hours would be 2520 periods but are cut to
// 21600 / 10 = 2160, and 59 s give 5. The sum is 43200 + 15 = 43215.
TEST_F(MergeModelTest, TimeAwayPaysWholePeriodsUpToSixHoursPerTankAndNeverBelowZero)
{
    constexpr int now = static_cast<int>(kNow);
    MergeModel& m = model();
    PutTank(1, 1, 3, now - 7 * 3600); // rate 20, capped at 2160 periods
    EXPECT_EQ(m.GetBoardOfflineCoin(kNow), 2160 * 20);
    PutTank(2, 1, 2, now - 59);       // rate 3, 5 periods
    EXPECT_EQ(m.GetBoardOfflineCoin(kNow), 2160 * 20 + 5 * 3);
    // Read as a real time, 0 would lie far in the past and earn the full six hours, so such a tank
    // is left out.
    PutTank(3, 1, 1, 0);              // never produced
    // A time in the future has to count as nothing; a negative number of periods would eat into
    // what the other tanks earned.
    PutTank(6, 1, 2, now + 3600);     // clock set back
    EXPECT_EQ(m.GetBoardOfflineCoin(kNow), 2160 * 20 + 5 * 3);
    PutTank(1, 1, 3, now - 21600);    // exactly six hours
    EXPECT_EQ(m.GetBoardOfflineCoin(kNow), 2160 * 20 + 5 * 3);
}

// Rows are found by tank id and level together. Tank 1 has levels 1, 2, 3 and 5, so level 4 gives
// null instead of a neighbouring row.
TEST_F(MergeModelTest, RowLookups)
{
    MergeModel& m = model();
    EXPECT_EQ(m.GetMergesByTankId(2).size(), 2u);
    EXPECT_EQ(RowOf(m.GetMerge(1, 3)), 2);
    EXPECT_EQ(m.GetMerge(1, 4), nullptr);
    EXPECT_EQ(RowOf(m.GetMergeByCellVO(MergeCellVO(MergeCellType::TANK, 2, 3))), 5);
}

TEST_F(MergeModelTest, FullBoardHasNoFreeOrLockedCell)
{
    // PutTank overwrites the locked cells as well, so neither an empty nor an expandable cell is
    // left and both lookups return null.
    for (int i = 0; i < MergeModel::kCellCount; ++i)
        PutTank(i, 1, 1);
    EXPECT_EQ(model().GetEmptyCell(), nullptr);
    EXPECT_EQ(model().GetCanExpandCell(), nullptr);
}
} // namespace
