/*
 * Loads the store offers with their boxes and box rewards, resolves the ids between them on
 * demand, and answers whether an offer can be claimed now and which box a random opening gives.
 * Resolved lists are cached under the address of the offer or box, so the loaded vectors must not
 * be resized or reordered afterwards. Resolving an offer also resolves the rewards of its boxes.
 */
#include "core/data/models/StoreModel.h"

#include <memory>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/MyGameTimer.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"

using engine::Prefs;

namespace
{
std::unique_ptr<StoreModel>& Instance()
{
    static std::unique_ptr<StoreModel> instance;
    return instance;
}
} // namespace

StoreModel& StoreModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new StoreModel());
    return *instance;
}

void StoreModel::ResetInstance() { Instance().reset(); }

StoreModel::StoreModel()
{
    _allStoreBoxFrags = LoadTable<StoreBoxFragmentVOList>().values;
    _allStoreBox = LoadTable<StoreBoxVOList>().values;
    AllStore = LoadTable<StoreVOList>().values;
}

StoreVO* StoreModel::GetStoreById(int id)
{
    for (StoreVO& offer : AllStore)
        if (offer.id == id)
            return &offer;
    return nullptr;
}

MapBoxVO* StoreModel::GetStoreBoxById(int id)
{
    for (MapBoxVO& box : _allStoreBox)
        if (box.id == id)
            return &box;
    return nullptr;
}

MapRewardVO* StoreModel::GetStoreBoxRewardById(int id)
{
    for (MapRewardVO& reward : _allStoreBoxFrags)
        if (reward.id == id)
            return &reward;
    return nullptr;
}

const std::vector<MapBoxVO*>& StoreModel::RewardsBox(const StoreVO& offer)
{
    auto it = boxes_.find(&offer);
    if (it != boxes_.end())
        return it->second;
    std::vector<MapBoxVO*>& boxes = boxes_[&offer];
    for (int id : offer.value)
    {
        MapBoxVO* box = GetStoreBoxById(id);
        if (box == nullptr)
            engine::Debug::LogError("StoreModel: offer " + std::to_string(offer.id) + " names box " + std::to_string(id) +
                                    ", which \"store_box\" lacks");
        else
            Rewards(*box);
        // Null entries are kept so that positions match offer.value; callers must test each box.
        boxes.push_back(box);
    }
    return boxes;
}

const std::vector<MapRewardVO*>& StoreModel::Rewards(const MapBoxVO& box)
{
    // A box that names no rewards is cached as an empty list, so it is not resolved again either.
    auto it = rewards_.find(&box);
    if (it != rewards_.end())
        return it->second;
    std::vector<MapRewardVO*>& rewards = rewards_[&box];
    for (int id : box.rewards)
    {
        MapRewardVO* reward = GetStoreBoxRewardById(id);
        if (reward == nullptr)
            engine::Debug::LogError("StoreModel: box " + std::to_string(box.id) + " names reward " + std::to_string(id) +
                                    ", which \"store_box_frag\" lacks");
        rewards.push_back(reward);
    }
    return rewards;
}

bool StoreModel::HasStoreEnableItems()
{
    std::string today = MyGameTimer::GetTodayDateString();
    int now = MyGameTimer::From1970Timestamp();
    int diamonds = GameData::Diamond();
    for (const StoreVO& offer : AllStore)
    {
        // Offers without watchad do not count here, even if the player could pay for them.
        if (!offer.watchad)
            continue;
        // The saved count holds only for the saved day. An offer with 3 uses a day and 0 left
        // yesterday counts as 3 today; the reset is worked out here and not written back.
        int left = Prefs::GetInt(SaveKeys::StoreCount(offer.id), offer.timesOneDay);
        if (Prefs::GetString(SaveKeys::StoreToday(offer.id), "") != today)
            left = offer.timesOneDay;
        if (left <= 0)
            continue;
        // An offer with a diamond price depends on the balance alone and ignores the ad time.
        // Otherwise the saved time must have been reached; without one the default is now itself,
        // so the offer is ready.
        if (offer.costDiamond > 0 ? diamonds >= offer.costDiamond
                                  : now >= Prefs::GetInt(SaveKeys::StoreAdsTime(offer.id), now))
            return true;
    }
    return false;
}

MapBoxVO* StoreModel::RandomBox()
{
    for (const StoreVO& offer : AllStore)
    {
        // The first offer of this type settles the result: if it holds no box, later ones are not
        // tried.
        if (offer.type != StoreType::Reward_OpenBox)
            continue;
        const std::vector<MapBoxVO*>& boxes = RewardsBox(offer);
        if (boxes.empty())
        {
            engine::Debug::LogError("StoreModel: the open-box offer " + std::to_string(offer.id) + " holds no box");
            return nullptr;
        }
        // The first of a uniform shuffle is a uniform pick.
        return boxes[engine::Random::Range(0, static_cast<int>(boxes.size()))];
    }
    engine::Debug::LogError("StoreModel: no open-box offer in \"store\"");
    return nullptr;
}
