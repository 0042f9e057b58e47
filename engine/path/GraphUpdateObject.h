#pragma once
// A change to the nodes inside an area of the grid: walkability and/or an extra cost.
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine
{
struct GraphUpdateObject
{
    // Nodes whose centre lies inside these bounds on the XZ plane are changed (height is ignored,
    // so a flat obstacle still counts).
    Bounds bounds{Vector3::zero(), Vector3::zero()};
    // When set, every node in the area gets walkable = setWalkability.
    bool modifyWalkability = false;
    bool setWalkability = false;
    // Added to each node's penalty (clamped at 0 and at the 32-bit maximum).
    // One world unit of travel costs 1000, so 1000 makes a node cost one extra unit to cross.
    int32_t addPenalty = 0;
    // When set, every node in the area gets tag = setTag (0 to 31; larger values are clamped to 31).
    bool modifyTag = false;
    uint32_t setTag = 0;
    // When set, nodes in the area are tested against the obstacle query again first, as a scan does
    // (an obstacle that went away frees its nodes); the other changes apply on top.
    bool updatePhysics = false;

    GraphUpdateObject() = default;
    explicit GraphUpdateObject(const Bounds& b) : bounds(b) {}
};
} // namespace engine
