#pragma once
// One cell of a grid graph. Nodes belong to their graph and are replaced by each Scan.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine
{
class GridGraph;

class GridNode
{
public:
    // Centre of the cell.
    const Vector3& position() const { return position_; }
    bool Walkable() const { return walkable_; }
    // Extra cost of entering this node (1000 = one world unit).
    uint32_t Penalty() const { return penalty_; }
    // Area tag, 0 to 31 (0 after a scan); update areas set it, a seeker's traversable tags read it.
    uint32_t Tag() const { return tag_; }
    int XCoordinateInGrid() const { return x_; }
    int ZCoordinateInGrid() const { return z_; }
    int NodeInGridIndex() const { return index_; }
    const GridGraph& graph() const { return *graph_; }

    // Uniform inside the cell's square, at the centre's height; draws from the graph's generator.
    Vector3 RandomPointOnSurface() const;
    // The point of the square closest to p (p's height is replaced by the node's).
    Vector3 ClosestPointOnNode(const Vector3& p) const;

private:
    friend class GridGraph;
    const GridGraph* graph_ = nullptr;
    Vector3 position_;
    uint32_t penalty_ = 0;
    uint32_t tag_ = 0;
    int x_ = 0;
    int z_ = 0;
    int index_ = 0;
    bool walkable_ = true;
};
} // namespace engine
