/*
 * Builds a grid of square nodes on the XZ plane and answers which node is nearest to a point and
 * whether a straight line is blocked. Scan copies the public settings into scanned values, tests
 * each node for obstacles, re-applies the stored areas and then calls the listeners. Lookups and
 * updates use the scanned values, so an edited size takes effect only at the next Scan. Before a
 * successful scan, updates do nothing, GetNearest finds no node and line checks report blocked.
 * version_ rises with every scan, failed ones included, and with each update that has valid
 * bounds.
 */
#include "engine/path/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/path/GridSearchScratch.h"

namespace engine
{
// Draws x before z; swapping the two would change the points that a repeatable random source
// yields. The height is the node's own.
Vector3 GridNode::RandomPointOnSurface() const
{
    float half = graph_->scannedNodeSize_ * 0.5f;
    float dx = graph_->DrawRange(-half, half);
    float dz = graph_->DrawRange(-half, half);
    return {position_.x + dx, position_.y, position_.z + dz};
}

Vector3 GridNode::ClosestPointOnNode(const Vector3& p) const
{
    float half = graph_->scannedNodeSize_ * 0.5f;
    return {std::clamp(p.x, position_.x - half, position_.x + half), position_.y,
            std::clamp(p.z, position_.z - half, position_.z + half)};
}

GridGraph::GridGraph() : scratch_(std::make_unique<Scratch>()) {}

// Defaulted here, where Scratch is a complete type, because the unique_ptr has to be able to
// delete it.
GridGraph::~GridGraph() = default;

// Stores the request only. The existing nodes and their scanned size stay in use until Scan runs.
void GridGraph::SetDimensions(int newWidth, int newDepth, float newNodeSize)
{
    width = newWidth;
    depth = newDepth;
    nodeSize = newNodeSize;
}

void GridGraph::SetRandom(RandomRange random)
{
    random_ = std::move(random);
}

float GridGraph::DrawRange(float a, float b) const
{
    return random_ ? random_(a, b) : Random::Range(a, b);
}

void GridGraph::Scan()
{
    // Widened to 64 bits before multiplying, since 65536 x 65536 would overflow an int and could
    // slip past the limit.
    bool sizeOk = width > 0 && depth > 0 && static_cast<int64_t>(width) * depth <= kMaxNodes;
    // The negated comparisons also reject a NaN node size.
    if (!sizeOk || !(nodeSize > 0.0f) || !(nodeSize <= kMaxNodeSize))
    {
        Debug::LogError("GridGraph.Scan: invalid grid " + std::to_string(width) + " x " +
                        std::to_string(depth) + ", node size " + std::to_string(nodeSize));
        // Dropping the old nodes makes lookups fail cleanly after a bad scan instead of answering
        // from the previous grid.
        nodes_.clear();
        scannedWidth_ = scannedDepth_ = 0;
        scanned_ = false;
        ++version_;
        return;
    }
    if (!obstacleQuery_)
        Debug::LogWarning("GridGraph.Scan: no obstacle query, every node is walkable");

    scannedWidth_ = width;
    scannedDepth_ = depth;
    scannedNodeSize_ = nodeSize;
    // The low x and z corner of the grid, not a node centre: 10 nodes of size 1 around x = 0 start
    // at -5, and the first centre is at -4.5.
    origin_ = {center.x - width * nodeSize * 0.5f, center.y, center.z - depth * nodeSize * 0.5f};
    // Costs are whole thousandths of a world unit: size 1 gives 1000 straight and 1414 diagonal.
    // The lower limits keep a step from being free and a diagonal dearer than a straight step,
    // even where tiny sizes round to 0.
    straightCost_ = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(nodeSize * 1000.0)));
    diagonalCost_ = std::max<uint32_t>(
        straightCost_ + 1, static_cast<uint32_t>(std::lround(nodeSize * 1000.0 * std::sqrt(2.0))));

    if (obstacleQuery_ && beforeQueries_)
        beforeQueries_();
    // The diameter is measured in nodes: diameter 2 at node size 0.5 gives a radius of 0.5 world
    // units. Radius and mask are kept so that later physics updates repeat the test of this scan,
    // even if the collision settings have changed since.
    float radius = std::max(0.0f, collision.diameter) * nodeSize * 0.5f;
    scanRadius_ = radius;
    scannedMask_ = collision.mask;
    // Resets every node, so penalties and tags from earlier UpdateGraphs calls are gone. Node
    // pointers from before a scan must not be used after it, as the storage may move.
    nodes_.assign(static_cast<size_t>(width) * depth, GridNode{});
    for (int z = 0; z < depth; ++z)
    {
        for (int x = 0; x < width; ++x)
        {
            GridNode& n = nodes_[static_cast<size_t>(z) * width + x];
            n.graph_ = this;
            n.x_ = x;
            n.z_ = z;
            n.index_ = z * width + x;
            n.position_ = {origin_.x + (x + 0.5f) * nodeSize, center.y, origin_.z + (z + 0.5f) * nodeSize};
            n.walkable_ = !obstacleQuery_ || !obstacleQuery_(n.position_, radius, collision.mask);
            n.penalty_ = 0;
        }
    }
    // Must be set before the areas are applied, because ApplyUpdate returns at once on an
    // unscanned grid.
    scanned_ = true;
    ++scanCount_;
    ++version_;
    for (const Area& area : areas_)
        ApplyUpdate(area.update);
    // Listeners may add or remove listeners.
    auto listeners = listeners_;
    // Runs over the copy, so a listener removed by an earlier one is still called this time, and
    // one added now waits for the next scan.
    for (auto& l : listeners)
        l.fn();
}

GridGraph::ListenerId GridGraph::AddScanListener(std::function<void()> fn)
{
    ListenerId id = nextListenerId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void GridGraph::RemoveScanListener(ListenerId id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void GridGraph::UpdateGraphs(const GraphUpdateObject& update)
{
    ApplyUpdate(update);
}

// Only stores the area; the nodes change at the next Scan. The same holds for SetUpdateArea and
// RemoveUpdateArea, and what an area has already done to the nodes stays until then.
GridGraph::AreaId GridGraph::AddUpdateArea(const GraphUpdateObject& update)
{
    AreaId id = nextAreaId_++;
    areas_.push_back({id, update});
    return id;
}

bool GridGraph::SetUpdateArea(AreaId id, const GraphUpdateObject& update)
{
    for (Area& area : areas_)
    {
        if (area.id == id)
        {
            area.update = update;
            return true;
        }
    }
    return false;
}

bool GridGraph::RemoveUpdateArea(AreaId id)
{
    auto it = std::find_if(areas_.begin(), areas_.end(), [id](const Area& a) { return a.id == id; });
    if (it == areas_.end())
        return false;
    areas_.erase(it);
    return true;
}

void GridGraph::ApplyUpdate(const GraphUpdateObject& update)
{
    if (!scanned_)
        return;
    Vector3 lo = update.bounds.min();
    Vector3 hi = update.bounds.max();
    // Inverted or NaN bounds stop here, before version_ changes.
    if (!(lo.x <= hi.x) || !(lo.z <= hi.z))
        return;
    ++version_;
    if (update.updatePhysics && obstacleQuery_ && beforeQueries_)
        beforeQueries_();
    // Candidate cells with a margin of one; the exact test is on each centre.
    int x0 = std::max(0, ClampCell(CellX(lo.x), scannedWidth_) - 1);
    // With bounds from cell 2.3 to 4.6, cells 1 to 5 are candidates, and the centre test keeps 2,
    // 3 and 4.
    int x1 = std::min(scannedWidth_ - 1, ClampCell(CellX(hi.x), scannedWidth_) + 1);
    int z0 = std::max(0, ClampCell(CellZ(lo.z), scannedDepth_) - 1);
    int z1 = std::min(scannedDepth_ - 1, ClampCell(CellZ(hi.z), scannedDepth_) + 1);
    for (int z = z0; z <= z1; ++z)
    {
        for (int x = x0; x <= x1; ++x)
        {
            GridNode& n = nodes_[static_cast<size_t>(z) * scannedWidth_ + x];
            const Vector3& p = n.position_;
            if (p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z)
                continue;
            // Order matters: the physics result comes first so that an explicit setWalkability can
            // override it.
            if (update.updatePhysics && obstacleQuery_)
                n.walkable_ = !obstacleQuery_(n.position_, scanRadius_, scannedMask_);
            if (update.modifyWalkability)
                n.walkable_ = update.setWalkability;
            if (update.modifyTag)
                n.tag_ = std::min<uint32_t>(update.setTag, 31);
            if (update.addPenalty != 0)
            {
                // Summed in 64 bits so neither end wraps: a penalty of 300 with -500 added gives
                // -200, which is clamped to 0. The clamped part is lost, so adding 500 again gives
                // 500, not 300.
                int64_t v = static_cast<int64_t>(n.penalty_) + update.addPenalty;
                v = std::clamp<int64_t>(v, 0, std::numeric_limits<uint32_t>::max());
                n.penalty_ = static_cast<uint32_t>(v);
            }
        }
    }
}

float GridGraph::CellX(float worldX) const
{
    return (worldX - origin_.x) / scannedNodeSize_;
}

float GridGraph::CellZ(float worldZ) const
{
    return (worldZ - origin_.z) / scannedNodeSize_;
}

const GridNode* GridGraph::GetNode(int x, int z) const
{
    if (x < 0 || z < 0 || x >= scannedWidth_ || z >= scannedDepth_)
        return nullptr;
    return &nodes_[static_cast<size_t>(z) * scannedWidth_ + x];
}

// Limits are tested before the cast, as converting an out-of-range float to int is undefined. With
// count 10, -3 gives 0, 4.7 gives 4 and 12 gives 9.
int GridGraph::ClampCell(float cell, int count)
{
    if (!(cell >= 0.0f)) // also NaN
        return 0;
    float top = static_cast<float>(count - 1);
    return cell >= top ? count - 1 : static_cast<int>(cell);
}

// Distance is measured on XZ only. A suitable node under the point wins at once; otherwise rings
// around it are searched. If no node suits, the returned info has no node set.
NNInfo GridGraph::GetNearest(const Vector3& position, const NNConstraint& constraint) const
{
    NNInfo info;
    if (nodes_.empty())
        return info;
    int cx = ClampCell(CellX(position.x), scannedWidth_);
    int cz = ClampCell(CellZ(position.z), scannedDepth_);
    auto suitable = [&](const GridNode& n)
    {
        return (!constraint.constrainWalkability || n.walkable_ == constraint.walkable) &&
               ((constraint.tags >> n.tag_) & 1u);
    };

    const GridNode* best = nullptr;
    const GridNode& under = nodes_[static_cast<size_t>(cz) * scannedWidth_ + cx];
    if (suitable(under))
    {
        best = &under;
    }
    else
    {
        // Rings of growing Chebyshev distance k around the clamped cell. Every node of ring k lies at
        // least (k - 0.5) cells from the point, so the search stops once that passes the best so far.
        float bestSqr = std::numeric_limits<float>::infinity();
        // Distance to the farthest edge, so the rings can reach every node: cell 2 in a row of 10
        // needs 7.
        int maxK = std::max(std::max(cx, scannedWidth_ - 1 - cx), std::max(cz, scannedDepth_ - 1 - cz));
        auto consider = [&](int x, int z)
        {
            if (x < 0 || z < 0 || x >= scannedWidth_ || z >= scannedDepth_)
                return;
            const GridNode& n = nodes_[static_cast<size_t>(z) * scannedWidth_ + x];
            if (!suitable(n))
                return;
            float dx = n.position_.x - position.x;
            float dz = n.position_.z - position.z;
            float d = dx * dx + dz * dz;
            if (d < bestSqr)
            {
                bestSqr = d;
                best = &n;
            }
        };
        for (int k = 1; k <= maxK; ++k)
        {
            if (best)
            {
                // At node size 1, ring 2 is at least 1.5 away: a best squared distance of 1.2 ends
                // the search (2.25 > 1.2), while 4 does not, since a diagonal neighbour can be
                // farther than a node in the next ring.
                float bound = (k - 0.5f) * scannedNodeSize_;
                if (bound * bound > bestSqr)
                    break;
            }
            for (int x = cx - k; x <= cx + k; ++x)
            {
                consider(x, cz - k);
                consider(x, cz + k);
            }
            // Leaves out the corners, which the rows above have covered.
            for (int z = cz - k + 1; z <= cz + k - 1; ++z)
            {
                consider(cx - k, z);
                consider(cx + k, z);
            }
        }
    }
    if (best)
    {
        info.node = best;
        info.position = best->ClosestPointOnNode(position);
    }
    return info;
}

// The clamp stops just short of the edges (0.4995 from the centre at size 1), because a point
// exactly on an edge could be assigned to the neighbouring cell.
Vector3 GridGraph::InsidePoint(const GridNode& node, const Vector3& p) const
{
    float half = scannedNodeSize_ * 0.5f * 0.999f;
    Vector3 c = node.position_;
    float x = std::clamp(p.x, c.x - half, c.x + half);
    float z = std::clamp(p.z, c.z - half, c.z + half);
    return {x, c.y, z};
}

// Without searchTags_, walkability alone decides; with it, the bit for the node's tag must be set
// too.
bool GridGraph::Enterable(const GridNode& n) const
{
    return n.walkable_ && (!searchTags_ || ((searchTags_->traversable >> n.tag_) & 1u));
}

// Widened first, so adding the tag's penalty to a node already at the 32-bit maximum does not
// wrap.
uint64_t GridGraph::Cost(const GridNode& n) const
{
    return static_cast<uint64_t>(n.penalty_) + (searchTags_ ? searchTags_->penalties[n.tag_] : 0u);
}

bool GridGraph::PassableAt(int x, int z, uint64_t maxPenalty) const
{
    const GridNode* n = GetNode(x, z);
    return n && Enterable(*n) && Cost(*n) <= maxPenalty;
}

// True means blocked. The maximum limit lets no penalty block the line, leaving only walkability
// and tags.
bool GridGraph::Linecast(const Vector3& a, const Vector3& b) const
{
    return LinecastBelow(a, b, std::numeric_limits<uint64_t>::max());
}

// True when the line is blocked: by a cell that cannot be entered or costs more than maxPenalty,
// by an end outside the grid or not finite, or by an empty grid. Heights are ignored.
bool GridGraph::LinecastBelow(const Vector3& a, const Vector3& b, uint64_t maxPenalty) const
{
    if (nodes_.empty())
        return true;
    float x0 = CellX(a.x), z0 = CellZ(a.z);
    float x1 = CellX(b.x), z1 = CellZ(b.z);
    if (!std::isfinite(x0) || !std::isfinite(z0) || !std::isfinite(x1) || !std::isfinite(z1))
        return true;
    auto outside = [&](float x, float z)
    {
        return x < 0.0f || z < 0.0f || x > static_cast<float>(scannedWidth_) ||
               z > static_cast<float>(scannedDepth_);
    };
    if (outside(x0, z0) || outside(x1, z1))
        return true;

    // Cells along the segment (grid traversal); at an exact corner crossing both side cells must be
    // walkable, as for a diagonal step of the search.
    int cx = ClampCell(x0, scannedWidth_);
    int cz = ClampCell(z0, scannedDepth_);
    int ex = ClampCell(x1, scannedWidth_);
    int ez = ClampCell(z1, scannedDepth_);
    if (!PassableAt(cx, cz, maxPenalty))
        return true;
    float dx = x1 - x0, dz = z1 - z0;
    int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    int sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // t runs from 0 at a to 1 at b. tDelta is the t needed to cross one cell, tMax the t of the
    // next cell border. From x 0.5 to 3.5, dx is 3, so tDeltaX is 1/3 and the first border comes
    // at 1/6. An axis without movement gets infinity and is never stepped.
    float tDeltaX = sx != 0 ? 1.0f / std::fabs(dx) : inf;
    float tDeltaZ = sz != 0 ? 1.0f / std::fabs(dz) : inf;
    float tMaxX = sx > 0 ? (cx + 1 - x0) / dx : (sx < 0 ? (x0 - cx) / -dx : inf);
    float tMaxZ = sz > 0 ? (cz + 1 - z0) / dz : (sz < 0 ? (z0 - cz) / -dz : inf);
    constexpr float kCornerEps = 1e-5f;

    // Bounds the loop in case rounding makes the walk miss the end cell: from (0, 0) to (3, 1) it
    // allows 6 steps where at most 4 are needed.
    int guard = std::abs(ex - cx) + std::abs(ez - cz) + 2;
    while ((cx != ex || cz != ez) && guard-- > 0)
    {
        if (std::min(tMaxX, tMaxZ) > 1.0f)
            break; // rounding left us short of the end cell: the segment is over
        if (std::fabs(tMaxX - tMaxZ) <= kCornerEps)
        {
            // Checking both sides keeps the line from slipping between two blocked cells that
            // touch at a corner.
            if (!PassableAt(cx + sx, cz, maxPenalty) || !PassableAt(cx, cz + sz, maxPenalty))
                return true;
            cx += sx;
            cz += sz;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        }
        else if (tMaxX < tMaxZ)
        {
            cx += sx;
            tMaxX += tDeltaX;
        }
        else
        {
            cz += sz;
            tMaxZ += tDeltaZ;
        }
        if (!PassableAt(cx, cz, maxPenalty))
            return true;
    }
    return false;
}
} // namespace engine
