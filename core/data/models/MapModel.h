#pragma once
// MapModel: the chapters (table "map") in their order, their reward boxes ("map_box") with the
// rewards inside ("map_reward"), and the chapter introductions ("map_intro", loaded on first
// use). Answers whether a chapter's predecessors are passed and whether a chapter has a reward
// box ready to open. One process-wide instance, loaded on the first GetInstance().
//
// The joins (a chapter's boxes, a box's rewards) are resolved on first use and kept here; rows
// the tables lack are logged once and stand as none entries.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class MapModel
{
public:
    using MapRewardListVO = MapModelLists::MapRewardListVO;
    using MapBoxListVO = MapModelLists::MapBoxListVO;
    using MapListVO = MapModelLists::MapListVO;
    using MapIntroListVO = MapModelLists::MapIntroListVO;

    static MapModel& GetInstance();
    static void ResetInstance();

    std::vector<MapVO> AllMaps; // chapter order; _mapIndex = position
    std::vector<MapBoxVO> _allMapBox;
    std::vector<MapRewardVO> _allMapBoxRewards;

    MapVO* GetMapById(const std::string& mapId);
    MapBoxVO* GetMapBoxById(int id);
    MapRewardVO* GetMapBoxRewardById(int id);

    // The chapter's boxes, one per id of its map_box (none entries for ids "map_box" lacks);
    // empty when it has none (map_box empty or starting with 0 or less).
    const std::vector<MapBoxVO*>& Boxes(const MapVO& map);
    // A chapter box's rewards, one per id of its rewards (none entries for ids "map_reward" lacks).
    const std::vector<MapRewardVO*>& Rewards(const MapBoxVO& box);

    // mapId and every chapter before it (following prev_id) are passed. A chain that loops is
    // logged and counts as not passed.
    bool IsMapsPassed(const std::string& mapId);
    // True for the first chapter, else IsMapsPassed of the previous one; false (logged) for an
    // id the table lacks.
    bool IsPrevMapsPassed(const std::string& mapId);
    // Whether the chapter two back is passed; true when there is no such chapter.
    bool IsPrevMapUnlocked(const MapVO& curMap);

    // Whether some chapter (below idx, above idx) has a box ready to open.
    bool IsHasCanOpenBox();
    bool IsHasPrevOpenBox(int idx);
    bool IsHasNextOpenBox(int idx);
    // Box ready to open: reached, not received, first reward not a tank, and the chapter playable
    // (previous chapter passed, or unlocked early).
    bool _CheckMapVOOpenBox(const MapVO& map);

    // The introductions of chapter number mapId (from 1), table order.
    std::vector<MapIntroVO*> GetMapIntros(int mapId);

private:
    MapModel();

    std::optional<std::vector<MapIntroVO>> _mapIntros;
    std::unordered_map<const MapVO*, std::vector<MapBoxVO*>> boxes_;
    std::unordered_map<const MapBoxVO*, std::vector<MapRewardVO*>> rewards_;
};
