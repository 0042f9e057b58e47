#pragma once
// Result and filter of a nearest-node query.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine
{
class GridNode;

// Which nodes a nearest-node query may return.
struct NNConstraint
{
    bool constrainWalkability = false;
    bool walkable = true; // the walkability required when constrainWalkability is set
    uint32_t tags = 0xFFFFFFFFu; // nodes whose tag bit is clear are never returned

    static constexpr NNConstraint None() { return {false, true}; }
    static constexpr NNConstraint Walkable() { return {true, true}; }
};

struct NNInfo
{
    // Null when the grid has no node that satisfies the constraint (or is not scanned).
    // Valid until the next Scan.
    const GridNode* node = nullptr;
    // The point of the node's square closest to the query point, at the node's height.
    Vector3 position;
};
} // namespace engine
