#pragma once
// A grid of square nodes on the XZ plane (y up), centred at `center`: `width` cells along x, `depth`
// along z. Scan() marks a node unwalkable when a sphere of the collision diameter at its centre
// touches an obstacle on the collision layers; 8-connected A* searches it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/path/GraphUpdateObject.h"
#include "engine/path/GridNode.h"
#include "engine/path/NNInfo.h"
#include "engine/path/Path.h"

namespace engine
{
// True when a sphere at centre with this radius touches an obstacle on layerMask. The physics world
// plugs in its sphere overlap here (Physics::CheckSphere / OverlapSphere with the layer mask).
using ObstacleQuery = std::function<bool(const Vector3& centre, float radius, uint32_t layerMask)>;

// Uniform float in [a, b]. Same signature as the engine's Random::Range.
using RandomRange = std::function<float(float a, float b)>;

struct GraphCollision
{
    // Width of the sphere tested at each node, in nodes: 1 is one node wide, so the radius in world
    // units is diameter * nodeSize / 2.
    float diameter = 1.0f;
    // Obstacle layers (bit i = layer i).
    uint32_t mask = 0xFFFFFFFFu;

    template <class A> void Fields(A& a)
    {
        a("diameter", diameter);
        a("mask", mask);
    }
};

class GridGraph
{
public:
    // Settings. Changing them has no effect until the next Scan; queries use the scanned layout.
    int width = 10;
    int depth = 10;
    float nodeSize = 1.0f;
    Vector3 center;
    GraphCollision collision;

    // Limits of the settings, so a bad value can neither allocate without bound nor overflow costs.
    static constexpr int kMaxNodes = 1 << 20;
    static constexpr float kMaxNodeSize = 1.0e6f;

    GridGraph();
    ~GridGraph();
    // Nodes point back at their graph: it stays where it was made.
    GridGraph(const GridGraph&) = delete;
    GridGraph& operator=(const GridGraph&) = delete;

    void SetDimensions(int newWidth, int newDepth, float newNodeSize);
    void SetObstacleQuery(ObstacleQuery query) { obstacleQuery_ = std::move(query); }
    // Run once before a scan's or a physics re-check's obstacle queries (the physics world brings
    // colliders moved by game code up to date there).
    void SetBeforeObstacleQueries(std::function<void()> fn) { beforeQueries_ = std::move(fn); }
    // Generator of RandomPointOnSurface; by default the engine's seedable Random::Range. An empty
    // function restores the default.
    void SetRandom(RandomRange random);

    // Rebuilds every node from the settings and the obstacle query (all walkable, penalty 0, when there
    // is no query), then re-applies the update areas in the order they were added. Invalid settings
    // log an error and leave the graph empty and unscanned.
    void Scan();
    bool IsScanned() const { return scanned_; }
    int scanCount() const { return scanCount_; }

    // Applies an update once, now. A later Scan discards it unless it was also added as an area.
    void UpdateGraphs(const GraphUpdateObject& update);
    // Areas re-applied after every Scan (not applied now). Removing one takes effect at the next Scan.
    using AreaId = uint32_t;
    AreaId AddUpdateArea(const GraphUpdateObject& update);
    bool SetUpdateArea(AreaId id, const GraphUpdateObject& update);
    bool RemoveUpdateArea(AreaId id);
    size_t updateAreaCount() const { return areas_.size(); }
    // Called at the end of every successful Scan, after the update areas, in the order added (the
    // update-area components re-apply themselves here).
    using ListenerId = uint32_t;
    ListenerId AddScanListener(std::function<void()> fn);
    void RemoveScanListener(ListenerId id);

    // Scanned layout.
    int scannedWidth() const { return scannedWidth_; }
    int scannedDepth() const { return scannedDepth_; }
    float scannedNodeSize() const { return scannedNodeSize_; }
    int CountNodes() const { return static_cast<int>(nodes_.size()); }
    // Null outside the grid.
    const GridNode* GetNode(int x, int z) const;
    const std::vector<GridNode>& nodes() const { return nodes_; }

    // Nearest node to a world point: the cell under it (clamped to the grid) without a constraint; with
    // one, the suitable node whose centre is closest on the XZ plane.
    NNInfo GetNearest(const Vector3& position, const NNConstraint& constraint = NNConstraint::None()) const;

    // True when the straight segment a-b (XZ plane) leaves the grid or crosses an unwalkable node,
    // including passing exactly through the corner of one.
    bool Linecast(const Vector3& a, const Vector3& b) const;

    // A* from start to end, then string pulling. Synchronous; Seeker and PathFinder deliver it a frame
    // later. Uses scratch buffers of the graph: main thread only.
    // With tags: nodes of tags not traversable count as unwalkable, and each tag's penalty is added
    // to the nodes carrying it (string pulling honours both).
    Path Search(const Vector3& start, const Vector3& end, const PathTags* tags = nullptr) const;

    // Cost of one straight step and one diagonal step in the scanned layout (penalty units).
    uint32_t straightCost() const { return straightCost_; }
    uint32_t diagonalCost() const { return diagonalCost_; }

private:
    friend class GridNode;
    struct Scratch;

    void ApplyUpdate(const GraphUpdateObject& update);
    float DrawRange(float a, float b) const;
    // Continuous cell coordinates of a world point.
    float CellX(float worldX) const;
    float CellZ(float worldZ) const;
    // Cell index of a continuous cell coordinate, clamped to [0, count - 1] (no overflow for far points).
    static int ClampCell(float cell, int count);
    bool PassableAt(int x, int z, uint64_t maxPenalty) const;
    // Under the tags of the search running (none outside Search).
    bool Enterable(const GridNode& n) const;
    uint64_t Cost(const GridNode& n) const;
    // The closest point of the node, kept a hair inside so that it maps back to the same cell.
    Vector3 InsidePoint(const GridNode& node, const Vector3& p) const;
    // Blocked also by nodes whose penalty is above maxPenalty.
    bool LinecastBelow(const Vector3& a, const Vector3& b, uint64_t maxPenalty) const;
    // points[i] lies on node chain[i].
    void StringPull(std::vector<Vector3>& points, const std::vector<int>& chain) const;
    // Fills the scratch's region labels from its enterable cells.
    void LabelRegions(Scratch& s) const;

    ObstacleQuery obstacleQuery_;
    std::function<void()> beforeQueries_;
    RandomRange random_;

    struct Area
    {
        AreaId id;
        GraphUpdateObject update;
    };
    std::vector<Area> areas_;
    AreaId nextAreaId_ = 1;
    struct Listener
    {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
    // The obstacle test of the last scan, for updates that re-check physics.
    float scanRadius_ = 0;
    uint32_t scannedMask_ = 0;

    std::vector<GridNode> nodes_;
    int scannedWidth_ = 0;
    int scannedDepth_ = 0;
    float scannedNodeSize_ = 1.0f;
    Vector3 origin_; // world corner of cell (0, 0), at the centre's height
    uint32_t straightCost_ = 1000;
    uint32_t diagonalCost_ = 1414;
    bool scanned_ = false;
    int scanCount_ = 0;
    uint64_t version_ = 0; // bumped by every change of the nodes

    std::unique_ptr<Scratch> scratch_;
    mutable const PathTags* searchTags_ = nullptr;
};
} // namespace engine
