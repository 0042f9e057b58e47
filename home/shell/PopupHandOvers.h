#pragma once
// What the home screen hands the popups it opens. The screen opens a popup from its template and
// passes the popup's data through the one of these its component takes, so the shell names no
// popup class: the popups include the shell (to redraw the top bar, to open what comes next),
// never the other way round.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/MapRows.h"

namespace engine
{
class Sprite;
}
struct DailyRewardsVO;
struct MergeCellVO;
struct EquipVO;
struct PlayerVO;

// The daily rewards popup: today's row (null: the popup asks the model).
class DailyRewardsHandOver
{
public:
    virtual ~DailyRewardsHandOver() = default;
    virtual void TakeDailyRewards(DailyRewardsVO* rewards) = 0;
};

// The part upgrade popup: the tank, the part's icon, the part's top row and what to run after an
// upgrade.
class EquipUpgradeHandOver
{
public:
    virtual ~EquipUpgradeHandOver() = default;
    virtual void TakeEquipUpgrade(int tankId, std::shared_ptr<engine::Sprite> icon, EquipVO* max,
                                  std::function<void()> onUpgraded) = 0;
};

// The rank-up popup: the rank just reached.
class MilitaryLevelupHandOver
{
public:
    virtual ~MilitaryLevelupHandOver() = default;
    virtual void TakeMilitaryLevelup(PlayerVO* player) = 0;
};

// The box opening: whose box (a chapter's when mapVO is set), its rewards, its kind, the label of its
// video event and what to run once it is paid.
class OpenBoxHandOver
{
public:
    virtual ~OpenBoxHandOver() = default;
    virtual void TakeOpenBox(MapVO* mapVO, MapBoxVO* boxVO, std::vector<MapRewardVO> rewards,
                             const std::string& boxType, const std::string& evtType,
                             std::function<void()> onCollected) = 0;
};

// The new merge level celebration: the merged cell (at its new level) and what to run once closed.
class MergeNewTankHandOver
{
public:
    virtual ~MergeNewTankHandOver() = default;
    virtual void TakeMergeNewTank(const MergeCellVO& cell, std::function<void()> onClosed) = 0;
};

// The cell unlock offer: the board cell and who hears whether it was paid for, after the close.
class CellUnlockHandOver
{
public:
    virtual ~CellUnlockHandOver() = default;
    virtual void TakeCellUnlock(int cellIndex, std::function<void(bool)> callback) = 0;
};

// The offline coins: what the time away earned and what comes next in the start-up chain.
class OfflineCoinHandOver
{
public:
    virtual ~OfflineCoinHandOver() = default;
    virtual void TakeOfflineCoin(int64_t coin, std::function<void()> onClosed) = 0;
};
