/*
 * Loads the merge table and the saved board, prices and ranks the rows that may be bought, and
 * works out what the tanks on the board earn. The rows must be in place before the board, because
 * checking a saved cell looks tanks up among them. A purchase raises a row's count, which makes
 * its cached price stale; the next recommendation reprices the rows, ranks them and picks one.
 * Queries hand out pointers into the shared rows and cells, so an edit made through them changes
 * the model at once but reaches the store only through a save.
 */
#include "core/data/models/MergeModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"
#include "engine/json/Json.h"
#include "engine/store/Prefs.h"

using engine::Prefs;

namespace
{
std::unique_ptr<MergeModel>& Instance()
{
    static std::unique_ptr<MergeModel> instance;
    return instance;
}

constexpr int64_t kMaxCoin = std::numeric_limits<int64_t>::max();

// An addition can overflow only when both operands have the same sign, so the sign of b alone
// tells which limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMaxCoin : std::numeric_limits<int64_t>::min();
    return sum;
}

// An overflowing product has two non-zero factors, so differing signs mean it ran past the
// negative end.
int64_t SaturatingMul(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : kMaxCoin;
    return product;
}

// Coins per price as the buy button compares them; a free row ranks first, a row that earns
// nothing and costs nothing last.
float RatePerCoin(const MergeVO& vo, int64_t price)
{
    if (price > 0)
        return static_cast<float>(vo.rate) / static_cast<float>(price);
    return vo.rate > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
}
} // namespace

MergeModel& MergeModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new MergeModel());
    return *instance;
}

// References and pointers taken from the old instance dangle after this. Board edits that were not
// staged or saved are lost, since the next GetInstance reads the store again.
void MergeModel::ResetInstance() { Instance().reset(); }

MergeModel::MergeModel() : AllMerges(LoadTable<MergeVOList>().merges)
{
    // RealCoin works from this copy of the saved purchase count and does not read the store
    // itself.
    for (MergeVO& vo : AllMerges)
        vo._boughtCount = GetBoughtTankCount(vo);
    // Must follow the loading of AllMerges: CellProblem searches it for tank ids the tank table
    // lacks.
    LoadBoard();
}

std::vector<MergeCellVO> MergeModel::DefaultBoard()
{
    std::vector<MergeCellVO> cells(kCellCount, MergeCellVO(MergeCellType::LOCKED, 1, 1));
    // With five columns the open cells are 1 to 3, 6 to 8 and 11 to 13.
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column <= 3; ++column)
            cells[row * kColumns + column].cellType = MergeCellType::NONE;
    return cells;
}

std::string MergeModel::BoardJson(const std::vector<MergeCellVO>& cells)
{
    MergeCellVOList list;
    list.cellVOs = cells;
    return engine::ToJson(list);
}

void MergeModel::LoadBoard()
{
    std::string text = Prefs::GetString(SaveKeys::MergeCells, "");
    // With nothing saved, the default board lives in memory only, until a save writes it.
    if (text.empty())
    {
        MergeCells = DefaultBoard();
        return;
    }
    MergeCellVOList list;
    std::string report;
    std::string problem;
    // The first check that fails supplies the reason for the log; CellProblem sees only a parsed
    // list of exactly 20 cells.
    if (!engine::FromJson(text, list, &report))
        problem = "is not a board record: " + report;
    else if (list.cellVOs.size() != static_cast<size_t>(kCellCount))
        problem = "holds " + std::to_string(list.cellVOs.size()) + " cells instead of " + std::to_string(kCellCount);
    else
        problem = CellProblem(list.cellVOs);
    if (!problem.empty())
    {
        // Keep the unreadable text for a look later; the board starts over.
        engine::Debug::LogError("MergeModel: the saved board \"MergeCells\" " + problem +
                                "; starting from the default board (old text kept under \"" + kBadBoardKey + "\")");
        // The entry "MergeCells" keeps the rejected text for now, but the next board save
        // overwrites it, so the copy is flushed right away.
        Prefs::SetString(kBadBoardKey, text);
        Prefs::Save();
        MergeCells = DefaultBoard();
        return;
    }
    // Parsing can succeed and still fill the report; the cells are then used, with a warning only.
    if (!report.empty())
        engine::Debug::LogWarning("MergeModel: saved board cells kept their defaults where: " + report);
    MergeCells = std::move(list.cellVOs);
}

std::string MergeModel::CellProblem(const std::vector<MergeCellVO>& cells) const
{
    // The board draws, merges and pays by these fields; one bad cell would show or pay nonsense.
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const MergeCellVO& c = cells[i];
        const auto type = static_cast<int>(c.cellType);
        const std::string at = "cell " + std::to_string(i);
        if (type < static_cast<int>(MergeCellType::NONE) || type > static_cast<int>(MergeCellType::BOX_OPENBOX))
            return "has " + at + " of unknown type " + std::to_string(type);
        // Checked on empty and locked cells too: they carry a level as well, which the default
        // board sets to 1.
        if (c.tankLevel < 1 || c.tankLevel > GameConst::TANK_MAX_LV)
            return "has " + at + " at level " + std::to_string(c.tankLevel);
        // The tank id matters only on a tank cell, and a merge row alone is enough to accept it,
        // since price and rate come from that row.
        if (c.cellType == MergeCellType::TANK && TankModel::GetInstance().GetTankBasicVOById(c.tankId) == nullptr &&
            std::none_of(AllMerges.begin(), AllMerges.end(), [&c](const MergeVO& vo) { return vo.tank_id == c.tankId; }))
            return "has " + at + " holding unknown tank " + std::to_string(c.tankId);
    }
    return {};
}

void MergeModel::SaveMergeCells() const
{
    // A saved list of no cells would fail the length check in LoadBoard, so an empty board is not
    // written.
    if (MergeCells.empty())
        return;
    StageMergeCells();
    Prefs::Save();
}

void MergeModel::StageMergeCells() const
{
    if (!MergeCells.empty())
        Prefs::SetString(SaveKeys::MergeCells, BoardJson(MergeCells));
}

int MergeModel::GetBoughtTankCount(const MergeVO& vo) { return GetBoughtTankCount(vo.tank_id, vo.level); }

int MergeModel::GetBoughtTankCount(int tankId, int lv) { return Prefs::GetInt(SaveKeys::BuyTankCount(tankId, lv), 0); }

void MergeModel::SaveBoughtTankCount(int tankId, int lv, int count)
{
    // Both writes share one flush, so the last bought type and its count are saved together.
    Prefs::SetInt(SaveKeys::BoughtTank, tankId);
    Prefs::SetInt(SaveKeys::BuyTankCount(tankId, lv), count);
    Prefs::Save();
}

int MergeModel::GetPrevBuyTank() { return Prefs::GetInt(SaveKeys::BoughtTank, -1); }

// Pass the row inside AllMerges, not a copy: a copy's count would be saved, but the model's own
// row would keep its old count and price.
void MergeModel::AddBoughtMergeCount(MergeVO& vo)
{
    ++vo._boughtCount;
    SaveBoughtTankCount(vo.tank_id, vo.level, vo._boughtCount);
}

int64_t MergeModel::RealCoin(MergeVO& vo)
{
    // A _realCoin of 0 means not priced yet, and _tempBoughtCount is the count the cached price
    // belongs to. AddBoughtMergeCount changes only _boughtCount, so the two differ after a
    // purchase and the price is worked out again.
    if (vo._realCoin != 0 && vo._tempBoughtCount == vo._boughtCount)
        return vo._realCoin;
    vo._tempBoughtCount = vo._boughtCount;
    int64_t price = vo.coin;
    // Coin 100 with two purchases goes 100 + 20 = 120, then 120 + 24 = 144. Coin 3 goes to 4 and
    // then 5, as raises of 0.6 and 0.8 round up to 1. At the maximum the loop ends, since further
    // raises change nothing.
    for (int i = 0; i < vo._boughtCount && price < kMaxCoin; ++i)
    {
        // A fifth of any 64-bit price fits back into 64 bits.
        auto raise = static_cast<int64_t>(std::ceil(static_cast<float>(price) * 0.2f));
        price = SaturatingAdd(price, std::max<int64_t>(1, raise));
    }
    vo._realCoin = price;
    return price;
}

// Based on the table's coin, not the raised RealCoin, so repeated purchases do not lift the
// selling price: 19 gives 2, 250 gives 25.
int64_t MergeModel::RecycleCoin(const MergeVO& vo) { return vo.coin < 20 ? 2 : vo.coin / 10; }

MergeVO* MergeModel::RecommendMergeVO()
{
    // Asked on every change of the balance: each tank's best level and whether it may be bought
    // are worked out once here, not once per row (a saved flag read per row), and the rows on offer
    // are sorted again only when they or their prices changed since the last call.
    _tankFacts.clear();
    // If a tank id occurs twice, its first row decides.
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
        if (std::none_of(_tankFacts.begin(), _tankFacts.end(), [&tank](const TankFacts& f) { return f.id == tank.id; }))
            _tankFacts.push_back(TankFacts{tank.id, GetMergeMaxLv(tank.id),
                                           tank.unlocktype == DroneUnlockType::FREE || GameData::IsTankUnlocked(tank.id)});
    int64_t coins = GameData::Coin();

    _offers.clear();
    for (MergeVO& vo : AllMerges)
    {
        // A row of a type the tank table lacks still has its best level on the board.
        auto it = std::find_if(_tankFacts.begin(), _tankFacts.end(),
                               [&vo](const TankFacts& f) { return f.id == vo.tank_id; });
        // The same level rule stands in CheckMergeCanBuy; change both together. With a best level
        // of 5 on the board, levels 1 to 3 are offered; with a best level of 2, only level 1.
        const bool canBuy = it != _tankFacts.end() ? it->buyable && (vo.level <= 1 || vo.level <= it->maxLv - 2)
                                                   : CheckMergeCanBuy(vo, GetMergeMaxLv(vo.tank_id));
        if (canBuy)
            _offers.push_back(Offer{&vo, RatePerCoin(vo, RealCoin(vo)), vo.level});
    }
    // Offers compare by row, ratio and level, so a changed ratio or a newly allowed level leads to
    // a new sort.
    if (_offers != _offersSortedFrom)
    {
        _offersSortedFrom = _offers;
        _offersSorted = _offers;
        // Stable: rows equal in ratio and level keep table order.
        std::stable_sort(_offersSorted.begin(), _offersSorted.end(), [](const Offer& a, const Offer& b) {
            if (a.ratio != b.ratio)
                return a.ratio > b.ratio;
            return a.level > b.level;
        });
    }

    int prev = GetPrevBuyTank();
    // The list runs best first, so the first hit is the best affordable row of the last bought
    // type. A prev below 1, as before the first purchase, lets every type match.
    for (const Offer& c : _offersSorted)
        if (RealCoin(*c.vo) <= coins && (prev < 1 || c.vo->tank_id == prev))
            return c.vo;
    // Also reached when the last bought type has nothing affordable; the top offer is then
    // returned whatever its type or price, so a caller cannot take the result as affordable.
    return _offersSorted.empty() ? nullptr : _offersSorted.front().vo;
}

int MergeModel::GetMergeMaxLv(int tankId) const
{
    int best = 0;
    for (const MergeCellVO& cell : MergeCells)
        if (cell.cellType == MergeCellType::TANK && cell.tankId == tankId)
            best = std::max(best, cell.tankLevel);
    return best > 0 ? best : 1;
}

bool MergeModel::CheckMergeCanBuy(const MergeVO& vo, int maxLv)
{
    const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(vo.tank_id);
    // A type without a tank row has no unlock state to test; the level rule is skipped for it as
    // well.
    if (tank == nullptr)
        return true;
    if (tank->unlocktype != DroneUnlockType::FREE && !GameData::IsTankUnlocked(tank->id))
        return false;
    return vo.level <= 1 || vo.level <= maxLv - 2;
}

std::vector<MergeVO*> MergeModel::GetMergesByTankId(int tankId)
{
    std::vector<MergeVO*> rows;
    for (MergeVO& vo : AllMerges)
        if (vo.tank_id == tankId)
            rows.push_back(&vo);
    return rows;
}

MergeVO* MergeModel::GetMerge(int tankId, int tankLevel)
{
    for (MergeVO& vo : AllMerges)
        if (vo.tank_id == tankId && vo.level == tankLevel)
            return &vo;
    return nullptr;
}

MergeVO* MergeModel::GetMergeByCellVO(const MergeCellVO& vo) { return GetMerge(vo.tankId, vo.tankLevel); }

// A tank without a merge row counts as earning 0, so it adds nothing to the sums.
int64_t MergeModel::RateOf(const MergeCellVO& cell)
{
    const MergeVO* row = GetMergeByCellVO(cell);
    return row == nullptr ? 0 : row->rate;
}

int64_t MergeModel::GetOfflineCoinByTime(int during)
{
    // 65 seconds make 6 whole periods; tanks with rates 5 and 8 then give 30 + 48 = 78.
    int64_t periods = std::max(during, 0) / kProductPeriod;
    int64_t sum = 0;
    for (const MergeCellVO& cell : MergeCells)
        if (cell.cellType == MergeCellType::TANK)
            sum = SaturatingAdd(sum, SaturatingMul(periods, RateOf(cell)));
    // The sum is also 0 when no whole period has passed; periods is then 0, and the fallback below
    // gives 0 too.
    if (sum > 0)
        return sum;
    return AllMerges.empty() ? 0 : SaturatingMul(periods, AllMerges.front().rate);
}

// Reads the stamps without moving them, so a second call counts the same span again until
// productTime is advanced elsewhere.
int64_t MergeModel::GetBoardOfflineCoin(int64_t now)
{
    int64_t sum = 0;
    for (const MergeCellVO& cell : MergeCells)
    {
        if (cell.cellType != MergeCellType::TANK || cell.productTime <= 0)
            continue;
        // A production stamp ahead of the clock (the clock was set back) earns nothing.
        int64_t away = std::max<int64_t>(0, now - cell.productTime);
        // A stamp of 1000 and a now of 1095 give 9 periods, with the last 5 seconds dropped; at
        // rate 4 that pays 36. From 21600 seconds on, the cap holds.
        int64_t periods = std::min<int64_t>(away / kProductPeriod, kMaxOfflinePeriods);
        sum = SaturatingAdd(sum, SaturatingMul(periods, RateOf(cell)));
    }
    return sum;
}

// Takes the lowest index, so the top row fills first from the left; null when no cell is free. The
// pointer goes stale if MergeCells is replaced or resized.
MergeCellVO* MergeModel::GetEmptyCell()
{
    for (MergeCellVO& cell : MergeCells)
        if (cell.cellType == MergeCellType::NONE)
            return &cell;
    return nullptr;
}

// Cells are offered for opening in index order; on the default board cell 0 comes first.
MergeCellVO* MergeModel::GetCanExpandCell()
{
    for (MergeCellVO& cell : MergeCells)
        if (cell.cellType == MergeCellType::LOCKED)
            return &cell;
    return nullptr;
}

bool MergeModel::HasCell(MergeCellType type) const
{
    return std::any_of(MergeCells.begin(), MergeCells.end(), [type](const MergeCellVO& c) { return c.cellType == type; });
}

bool MergeModel::HaveSpecialBox() const { return HasCell(MergeCellType::BOX_SPECIAL); }

bool MergeModel::HaveRedBox() const { return HasCell(MergeCellType::BOX_OPENBOX); }
