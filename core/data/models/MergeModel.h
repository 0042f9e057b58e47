#pragma once
// MergeModel: the data side of the home base's merge board. It owns the 20 cell records and saves
// them as one JSON record under "MergeCells", holds the table "merge" (what each tank type and
// merge level costs and earns), counts purchases to raise prices, recommends what the buy button
// offers, and answers the board queries. One process-wide instance, created on the first
// GetInstance(); the board view edits the cells in place and asks for SaveMergeCells.
//
// "MergeCells" is compact JSON, {"cellVOs":[{"productTime":0,"cellType":1,"tankId":1,"tankLevel":1},
// ...]}, 20 cells in index order (index = row * 5 + column, top row first), enums as integers.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/Types.h"
#include "core/data/tables/TableLists.h"

// One board cell.
struct MergeCellVO
{
    int productTime = 0; // stamp up to which the tank's production was paid; 0 = none
    MergeCellType cellType = MergeCellType::NONE;
    int tankId = 0;
    int tankLevel = 1;

    MergeCellVO() = default;
    MergeCellVO(MergeCellType type, int id, int lv) : cellType(type), tankId(id), tankLevel(lv) {}
    bool operator==(const MergeCellVO&) const = default;

    template <class A> void Fields(A& a)
    {
        a("productTime", productTime);
        a("cellType", cellType);
        a("tankId", tankId);
        a("tankLevel", tankLevel);
    }
};

class MergeModel
{
public:
    using MergeVOList = MergeModelLists::MergeVOList;
    struct MergeCellVOList
    {
        std::vector<MergeCellVO> cellVOs;
        template <class A> void Fields(A& a) { a("cellVOs", cellVOs); }
    };

    static constexpr int kCellCount = 20;
    static constexpr int kColumns = 5;
    // Production: one payment per 10 s; time away pays at most 2160 periods (6 hours) per tank.
    static constexpr int kProductPeriod = 10;
    static constexpr int kMaxOfflinePeriods = 2160;
    // Where a saved board that could not be read is kept for a look later.
    static constexpr const char* kBadBoardKey = "MergeCells_unreadable";

    static MergeModel& GetInstance();
    static void ResetInstance();

    std::vector<MergeVO> AllMerges;       // table order
    std::vector<MergeCellVO> MergeCells;  // the board, kCellCount cells

    // The board of a new game: a 3 x 3 open block in the middle of the top three rows, the rest
    // locked; every cell tank 1 at level 1.
    static std::vector<MergeCellVO> DefaultBoard();
    static std::string BoardJson(const std::vector<MergeCellVO>& cells);

    // Writes the board under "MergeCells" and flushes; nothing when there is no board.
    void SaveMergeCells() const;
    // The same without the flush: the next flush of the store carries it (with what else is written).
    void StageMergeCells() const;

    static int GetBoughtTankCount(const MergeVO& vo);
    static int GetBoughtTankCount(int tankId, int lv);
    // Writes "bought_tank" = tankId and the row's count, then flushes once.
    static void SaveBoughtTankCount(int tankId, int lv, int count);
    // The tank id of the last purchase; -1 before the first.
    static int GetPrevBuyTank();
    // One more purchase of the row: its price rises.
    static void AddBoughtMergeCount(MergeVO& vo);

    // The row's current price: coin, raised per purchase by max(1, ceil(price * 0.2)) (single
    // precision), compounding; cached until the purchase count changes. Saturates.
    static int64_t RealCoin(MergeVO& vo);
    // Coins for selling a tank of the row: 2 below 20 coins, else a tenth.
    static int64_t RecycleCoin(const MergeVO& vo);

    // The row the buy button offers: the best rate per price that the coins cover, sticking to the
    // tank type last bought; when none fits, the best candidate anyway; none without candidates.
    MergeVO* RecommendMergeVO();
    // Highest level among the board's tanks of that type; 1 when there is none.
    int GetMergeMaxLv(int tankId) const;
    // Level 1, or a level at least two below maxLv, of a free or unlocked tank type (any row whose
    // tank type is not in the tank table).
    bool CheckMergeCanBuy(const MergeVO& vo, int maxLv);

    std::vector<MergeVO*> GetMergesByTankId(int tankId);
    MergeVO* GetMerge(int tankId, int tankLevel);
    MergeVO* GetMergeByCellVO(const MergeCellVO& vo);

    // Coins the board earns in during seconds: whole periods times the summed rate of the board's
    // tanks (or of row 0 on an empty board). A negative during counts as none.
    int64_t GetOfflineCoinByTime(int during);
    // What the board's tanks earned while away until now: per tank, the whole periods since its
    // productTime, at most kMaxOfflinePeriods; a productTime of 0 or in the future counts nothing.
    int64_t GetBoardOfflineCoin(int64_t now);

    MergeCellVO* GetEmptyCell();
    MergeCellVO* GetCanExpandCell();
    bool HaveSpecialBox() const;
    bool HaveRedBox() const;

private:
    MergeModel();
    void LoadBoard();
    // Why a saved board of the right length cannot be used (a cell of unknown type, a level outside
    // 1..15, a tank cell of a type neither the tank nor the merge table knows); empty when every
    // cell is sound.
    std::string CellProblem(const std::vector<MergeCellVO>& cells) const;
    bool HasCell(MergeCellType type) const;
    int64_t RateOf(const MergeCellVO& cell);

    // RecommendMergeVO's working lists, kept between calls: the facts of each tank type, the rows
    // on offer with their rate per price, and the last sorted offer with the list it came from.
    struct TankFacts
    {
        int id;
        int maxLv;
        bool buyable;
    };
    struct Offer
    {
        MergeVO* vo;
        float ratio;
        int level;
        bool operator==(const Offer&) const = default;
    };
    std::vector<TankFacts> _tankFacts;
    std::vector<Offer> _offers;
    std::vector<Offer> _offersSortedFrom;
    std::vector<Offer> _offersSorted;
};
