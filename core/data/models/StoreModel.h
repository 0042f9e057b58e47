#pragma once
// StoreModel: the store's offers (table "store"), its boxes ("store_box") and their rewards
// ("store_box_frag"); the store red dot (a video offer that can be taken now) and the random box
// of the merge board's red box. One process-wide instance, loaded on the first GetInstance().
//
// Per offer the store panel keeps three saved values: "store_today_" + id (the date its daily
// count was last reset), "store_count_" + id (uses left that day, default timesOneDay) and
// "storeads_time_" + id (the stamp from which the next video use is allowed, default now).
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class StoreModel
{
public:
    using StoreBoxFragmentVOList = StoreModelLists::StoreBoxFragmentVOList;
    using StoreBoxVOList = StoreModelLists::StoreBoxVOList;
    using StoreVOList = StoreModelLists::StoreVOList;

    static StoreModel& GetInstance();
    static void ResetInstance();

    std::vector<StoreVO> AllStore; // table order
    std::vector<MapBoxVO> _allStoreBox;
    std::vector<MapRewardVO> _allStoreBoxFrags;

    StoreVO* GetStoreById(int id);
    MapBoxVO* GetStoreBoxById(int id);
    MapRewardVO* GetStoreBoxRewardById(int id);

    // The offer's boxes, one per id of its value (none entries for ids "store_box" lacks), with
    // their rewards resolved.
    const std::vector<MapBoxVO*>& RewardsBox(const StoreVO& offer);
    // A store box's rewards, one per id of its rewards (none entries for ids the table lacks).
    const std::vector<MapRewardVO*>& Rewards(const MapBoxVO& box);

    // The store red dot: some video offer has uses left today and is payable now (its diamond
    // price covered, or, when free, its video wait over).
    bool HasStoreEnableItems();
    // A box of the first open-box offer drawn uniformly; none (logged) when there is no such
    // offer or it holds no box.
    MapBoxVO* RandomBox();

private:
    StoreModel();

    std::unordered_map<const StoreVO*, std::vector<MapBoxVO*>> boxes_;
    std::unordered_map<const MapBoxVO*, std::vector<MapRewardVO*>> rewards_;
};
