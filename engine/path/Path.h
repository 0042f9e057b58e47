#pragma once
// The result of a path request, handed to the requester's callback.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine
{
// What a searcher may enter by node tag, and the extra cost of each tag (penalty units, 1000 = one
// world unit), as a unit's seeker asks.
struct PathTags
{
    uint32_t traversable = 0xFFFFFFFFu; // bit t set: nodes tagged t may be entered
    uint32_t penalties[32] = {};
};

struct Path
{
    // The points that were asked for.
    Vector3 startPoint;
    Vector3 endPoint;
    // Way-points to follow, first the start and last the end. A start or end on an unwalkable node is
    // moved to the nearest walkable node and the way-point is the closest point of that node. Empty on
    // error.
    std::vector<Vector3> vectorPath;
    // Set when no path exists (no scanned grid, no walkable node, or the end cannot be reached from the
    // start). A follower should stop: nothing of vectorPath is usable.
    bool error = false;
    std::string errorLog;
    // Cost of the node path found: 1000 per world unit of straight or diagonal steps between node
    // centres, plus the penalty of every node entered.
    uint64_t cost = 0;
    // Nodes the search closed (work measure for tests and benchmarks).
    int searchedNodes = 0;
};
} // namespace engine
