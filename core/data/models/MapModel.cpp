/*
 * Holds the chapters with their boxes and rewards, and answers whether chapters are passed or
 * unlocked and whether a box is waiting to be opened. Chapters form a chain through prev_id, which
 * the passed and unlocked checks follow backwards. Boxes() and Rewards() resolve table ids into
 * pointers once and cache the lists by the address of the chapter or box. Those objects must
 * therefore stay where they are in their vectors while the model lives. Player progress is read
 * from GameData on each query and is not cached here.
 */
#include "core/data/models/MapModel.h"

#include <algorithm>
#include <memory>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<MapModel>& Instance()
{
    static std::unique_ptr<MapModel> instance;
    return instance;
}
} // namespace

MapModel& MapModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new MapModel());
    return *instance;
}

void MapModel::ResetInstance() { Instance().reset(); }

MapModel::MapModel()
{
    _allMapBoxRewards = LoadTable<MapRewardListVO>().rewards;
    _allMapBox = LoadTable<MapBoxListVO>().boxes;
    AllMaps = LoadTable<MapListVO>().maps;
    // _mapIndex is the position in AllMaps, the same numbering that IsHasPrevOpenBox() and
    // IsHasNextOpenBox() take.
    for (size_t i = 0; i < AllMaps.size(); ++i)
        AllMaps[i]._mapIndex = static_cast<int>(i);
}

MapVO* MapModel::GetMapById(const std::string& mapId)
{
    for (MapVO& map : AllMaps)
        if (map.id == mapId)
            return &map;
    return nullptr;
}

MapBoxVO* MapModel::GetMapBoxById(int id)
{
    for (MapBoxVO& box : _allMapBox)
        if (box.id == id)
            return &box;
    return nullptr;
}

MapRewardVO* MapModel::GetMapBoxRewardById(int id)
{
    for (MapRewardVO& reward : _allMapBoxRewards)
        if (reward.id == id)
            return &reward;
    return nullptr;
}

const std::vector<MapBoxVO*>& MapModel::Boxes(const MapVO& map)
{
    // The key is the object's address, so pass an element of AllMaps: a copy would get its own
    // entry, which would be left behind when the copy is gone.
    auto it = boxes_.find(&map);
    if (it != boxes_.end())
        return it->second;
    std::vector<MapBoxVO*>& boxes = boxes_[&map];
    // A first id of 0 or below means the chapter has no boxes; the empty list just created stays
    // cached.
    if (map.map_box.empty() || map.map_box.front() <= 0)
        return boxes;
    for (int id : map.map_box)
    {
        MapBoxVO* box = GetMapBoxById(id);
        if (box == nullptr)
            engine::Debug::LogError("MapModel: chapter " + map.id + " names box " + std::to_string(id) +
                                    ", which \"map_box\" lacks");
        else
            Rewards(*box);
        // A missing box is stored as null, so entry i still corresponds to map_box[i]. Users of
        // the list must check for null.
        boxes.push_back(box);
    }
    return boxes;
}

const std::vector<MapRewardVO*>& MapModel::Rewards(const MapBoxVO& box)
{
    auto it = rewards_.find(&box);
    if (it != rewards_.end())
        return it->second;
    std::vector<MapRewardVO*>& rewards = rewards_[&box];
    for (int id : box.rewards)
    {
        MapRewardVO* reward = GetMapBoxRewardById(id);
        if (reward == nullptr)
            engine::Debug::LogError("MapModel: box " + std::to_string(box.id) + " names reward " + std::to_string(id) +
                                    ", which \"map_reward\" lacks");
        // Null keeps the position here too, so the first entry always stands for the first listed
        // reward.
        rewards.push_back(reward);
    }
    return rewards;
}

bool MapModel::IsMapsPassed(const std::string& mapId)
{
    // Walking back over more links than there are chapters means the chain loops.
    std::string id = mapId;
    // With 3 chapters the loop runs at most 4 times: enough for all three plus a final id without
    // a row.
    for (size_t steps = 0; steps <= AllMaps.size(); ++steps)
    {
        if (!GameData::IsMapPassed(id))
            return false;
        const MapVO* map = GetMapById(id);
        // An id that counts as passed but has no row ends the chain, since there is no prev_id to
        // follow.
        if (map == nullptr)
            return true;
        id = map->prev_id;
        if (id.empty())
            return true;
    }
    engine::Debug::LogError("MapModel: the chapters before " + mapId + " form a loop; counting them as not passed");
    return false;
}

bool MapModel::IsPrevMapsPassed(const std::string& mapId)
{
    const MapVO* map = GetMapById(mapId);
    if (map == nullptr)
    {
        engine::Debug::LogError("MapModel: no chapter " + mapId);
        return false;
    }
    return map->prev_id.empty() || IsMapsPassed(map->prev_id);
}

bool MapModel::IsPrevMapUnlocked(const MapVO& curMap)
{
    if (curMap.prev_id.empty())
        return true;
    const MapVO* prev = GetMapById(curMap.prev_id);
    // Looks two links back: for chapter C after B after A, B counts as unlocked once A is passed.
    // If B is the first chapter or has no row, the answer is true.
    if (prev != nullptr && !prev->prev_id.empty())
        return GameData::IsMapPassed(prev->prev_id);
    return true;
}

bool MapModel::_CheckMapVOOpenBox(const MapVO& map)
{
    const std::vector<MapBoxVO*>& boxes = Boxes(map);
    if (boxes.empty())
        return false;
    // The same for every box of the chapter.
    bool playable = GameData::IsMapPassed(map.prev_id) || GameData::IsMapEarlyUnlocked(map.id);
    int best = GameData::GetMapMaxLevel(map.id);
    for (const MapBoxVO* box : boxes)
    {
        // A box is within reach once the best level equals or exceeds its map_level: best 10
        // qualifies for a box at 10, but not for one at 15.
        if (box == nullptr || best < box->map_level)
            continue;
        const std::vector<MapRewardVO*>& rewards = Rewards(*box);
        // A tank box is handed out by the battle when the chapter is completed.
        if (rewards.empty() || rewards.front() == nullptr || rewards.front()->type == GameConst::REWARD_TYPE_TANK)
            continue;
        if (!GameData::IsReceiveMapBox(box->id, "") && playable)
            return true;
    }
    return false;
}

bool MapModel::IsHasCanOpenBox()
{
    for (const MapVO& map : AllMaps)
        if (_CheckMapVOOpenBox(map))
            return true;
    return false;
}

bool MapModel::IsHasPrevOpenBox(int idx)
{
    // idx itself is excluded: idx 2 checks chapters 0 and 1. An idx past the end checks all
    // chapters.
    for (int i = 0; i < idx && i < static_cast<int>(AllMaps.size()); ++i)
        if (_CheckMapVOOpenBox(AllMaps[i]))
            return true;
    return false;
}

bool MapModel::IsHasNextOpenBox(int idx)
{
    // Starts after idx, and max keeps a negative idx from indexing before the first chapter: -5
    // starts at 0.
    for (int i = std::max(idx + 1, 0); i < static_cast<int>(AllMaps.size()); ++i)
        if (_CheckMapVOOpenBox(AllMaps[i]))
            return true;
    return false;
}

std::vector<MapIntroVO*> MapModel::GetMapIntros(int mapId)
{
    // Loaded on the first request, unlike the other tables, and then kept, so the returned
    // pointers stay valid until ResetInstance().
    if (!_mapIntros)
        _mapIntros = LoadTable<MapIntroListVO>().intros;
    std::vector<MapIntroVO*> intros;
    for (MapIntroVO& intro : *_mapIntros)
        if (intro.paragraph == mapId)
            intros.push_back(&intro);
    return intros;
}
