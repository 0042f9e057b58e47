#pragma once
// What the home screen hands the popups it opens. The screen opens a popup from its template and
// passes the popup's data through the one of these its component takes, so the shell names no
// popup class: the popups include the shell (to redraw the top bar, to open what comes next),
// never the other way round.
#include <functional>
#include <memory>

namespace engine
{
class Sprite;
}
struct DailyRewardsVO;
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
