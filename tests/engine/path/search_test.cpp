// A* with string pulling: detours, corners, unreachable and unwalkable goals, penalties.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <queue>
#include <random>

#include "engine/path/GridGraph.h"
#include "fake_world.h"

namespace
{
using engine::Bounds;
using engine::GraphUpdateObject;
using engine::GridGraph;
using engine::Path;
using engine::Vector3;
using pathtest::FakeWorld;

// Compares the components exactly with ==, so a path end that was moved by a rounding error fails.
// It works on values: 0.0 equals -0.0, and a NaN equals nothing.
bool SameBits(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// SetUp prepares the grid but does not scan it, so a test first adds its boxes and then calls
// Scan(). Boxes added after a scan stay unseen until the next one.
class GridSearch : public ::testing::Test
{
protected:
    void Scan() { grid.Scan(); }
    void SetUp() override { pathtest::SetUpUnitGrid(grid, world); }
    FakeWorld world;
    GridGraph grid;
};

TEST_F(GridSearch, OpenGroundGivesExactlyStartAndEnd)
{
    Scan();
    const Vector3 start(1.2f, 0.0f, 3.7f), end(8.3f, 0.0f, 6.1f);
    Path path = grid.Search(start, end);
    ASSERT_FALSE(path.error) << path.errorLog;
    // The nodes between are pulled away when the line is clear, and the ends are the points asked
    // for, not the centres of their nodes.
    ASSERT_EQ(path.vectorPath.size(), 2u);
    EXPECT_TRUE(SameBits(path.vectorPath[0], start));
    EXPECT_TRUE(SameBits(path.vectorPath[1], end));
}

TEST_F(GridSearch, StartAndEndOnOneNode)
{
    Scan();
    // Both points lie in cell (3, 3), so there are no moves to make, yet the path still has to
    // hold two points to lead from one to the other.
    Path path = grid.Search(Vector3(3.1f, 0.0f, 3.1f), Vector3(3.9f, 0.0f, 3.8f));
    ASSERT_FALSE(path.error);
    ASSERT_EQ(path.vectorPath.size(), 2u);
    EXPECT_TRUE(SameBits(path.vectorPath[1], Vector3(3.9f, 0.0f, 3.8f)));
}

TEST_F(GridSearch, GoesRoundAWall)
{
    world.AddCells(5, 0, 5, 7); // a wall across the lower eight rows of column 5
    Scan();
    const Vector3 start(1.5f, 0.0f, 1.5f), end(8.5f, 0.0f, 1.5f);
    Path path = grid.Search(start, end);
    ASSERT_FALSE(path.error) << path.errorLog;
    const auto& pts = path.vectorPath;
    // The straight line crosses the wall, so there must be at least one turning point between the
    // two ends.
    ASSERT_GE(pts.size(), 3u);
    EXPECT_TRUE(SameBits(pts.front(), start));
    EXPECT_TRUE(SameBits(pts.back(), end));
    pathtest::ExpectPathClear(grid, world, pts);
    // Round the open end of the wall, and no longer than going round it by the node centres.
    float length = 0, highest = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        length += Vector3::Distance(pts[i], pts[i + 1]);
    for (const Vector3& p : pts)
        highest = std::fmax(highest, p.z);
    // The wall ends at z = 8, so a path that gets past it has to reach that height. By node
    // centres (4.5, 8.5) and (6.5, 8.5) the way is about 7.62 + 2 + 7.28 = 16.9 long, hence the
    // limit of 17; hugging the wall's corners at (5, 8) and (6, 8) would take about 15.3.
    EXPECT_GE(highest, 8.0f);
    EXPECT_LT(length, 17.0f);
}

TEST_F(GridSearch, NeverCutsACorner)
{
    // Two blocks touching at the corner (5, 5) only: the diagonal between them is closed.
    world.AddCells(2, 2, 4, 4);
    world.AddCells(5, 5, 7, 7);
    Scan();
    // Start and end are in the two open cells beside the shared corner, and the line between them
    // runs exactly through (5, 5).
    const Vector3 start(4.5f, 0.0f, 5.5f), end(5.5f, 0.0f, 4.5f);
    Path path = grid.Search(start, end);
    ASSERT_FALSE(path.error) << path.errorLog;
    pathtest::ExpectPathClear(grid, world, path.vectorPath);
    // ExpectPathClear alone would not catch a squeeze through the corner: Blocked() compares
    // strictly, so a point exactly on the corner of two boxes counts as outside both. The distance
    // to the corner is measured for that reason.
    for (size_t i = 0; i + 1 < path.vectorPath.size(); ++i)
        EXPECT_GT(pathtest::SegmentDistance(path.vectorPath[i], path.vectorPath[i + 1], Vector3(5, 0, 5)),
                  0.01f)
            << "segment " << i << " squeezes through the corner";
    // Going round either 3 x 3 block takes several turns, so a path of three points or fewer must
    // have slipped through the gap.
    EXPECT_GT(path.vectorPath.size(), 3u);
}

TEST_F(GridSearch, EnclosedGoalIsAnError)
{
    // A closed ring of blocked cells round (7, 7).
    world.AddCells(6, 6, 8, 6);
    world.AddCells(6, 8, 8, 8);
    world.AddCells(6, 7, 6, 7);
    world.AddCells(8, 7, 8, 7);
    Scan();
    // The goal itself is open. Otherwise the search would move it to the nearest walkable node and
    // could succeed outside the ring.
    ASSERT_TRUE(grid.GetNode(7, 7)->Walkable());
    Path path = grid.Search(Vector3(1.5f, 0.0f, 1.5f), Vector3(7.5f, 0.0f, 7.5f));
    EXPECT_TRUE(path.error);
    EXPECT_FALSE(path.errorLog.empty());
    EXPECT_TRUE(path.vectorPath.empty());
    EXPECT_EQ(path.searchedNodes, 0) << "told apart by the regions of the grid, without a search";

    // From inside the ring out is just as closed.
    EXPECT_TRUE(grid.Search(Vector3(7.5f, 0.0f, 7.5f), Vector3(1.5f, 0.0f, 1.5f)).error);
}

TEST_F(GridSearch, UnwalkableEndGoesToTheNearestWalkableNode)
{
    world.AddCells(5, 0, 5, 7);
    Scan();
    const Vector3 goal(5.3f, 0.0f, 3.2f); // inside the wall, nearer its left face
    Path path = grid.Search(Vector3(1.5f, 0.0f, 3.5f), goal);
    ASSERT_FALSE(path.error) << path.errorLog;
    const Vector3 last = path.vectorPath.back();
    EXPECT_FALSE(world.Blocked(last));
    // The end sits on the border between (4, 3) and the wall, and a lookup without constraint has
    // to place it in (4, 3). It must therefore stay on the open side of x = 5, which is why the
    // next check allows 0.01 instead of asking for exactly 5.
    EXPECT_EQ(grid.GetNearest(last).node, grid.GetNode(4, 3));
    EXPECT_NEAR(last.x, 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(last.z, 3.2f);
    pathtest::ExpectPathClear(grid, world, path.vectorPath);
}

TEST_F(GridSearch, UnwalkableStartLeavesFromTheNearestWalkableNode)
{
    world.AddCells(5, 0, 5, 7);
    Scan();
    // The start is inside the wall, 0.2 from its right face and 0.8 from the left, so the path
    // leaves from (6, 2) and has no need to go round.
    Path path = grid.Search(Vector3(5.8f, 0.0f, 2.5f), Vector3(8.5f, 0.0f, 2.5f));
    ASSERT_FALSE(path.error) << path.errorLog;
    EXPECT_EQ(grid.GetNearest(path.vectorPath.front()).node, grid.GetNode(6, 2));
    pathtest::ExpectPathClear(grid, world, path.vectorPath);
}

TEST_F(GridSearch, FailsWithoutScanFinitePointsOrWalkableNodes)
{
    // Has to come before Scan(), as the fixture leaves the grid unscanned.
    Path unscanned = grid.Search(Vector3(1, 0, 1), Vector3(2, 0, 2));
    EXPECT_TRUE(unscanned.error);

    Scan();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(grid.Search(Vector3(nan, 0, 1), Vector3(2, 0, 2)).error);
    EXPECT_TRUE(grid.Search(Vector3(1, 0, 1), Vector3(2, 0, nan)).error);
    // The same points succeed once they are finite, which shows that the two errors above come
    // from the NaN and not from the grid.
    EXPECT_FALSE(grid.Search(Vector3(1, 0, 1), Vector3(2, 0, 2)).error);

    // With the whole grid blocked there is no walkable node to move the ends to, so the search
    // must fail rather than use a blocked one.
    world.AddCells(0, 0, 9, 9);
    Scan();
    Path blocked = grid.Search(Vector3(1, 0, 1), Vector3(2, 0, 2));
    EXPECT_TRUE(blocked.error);
    EXPECT_TRUE(blocked.vectorPath.empty());
}

TEST_F(GridSearch, PenaltiesSteerThePath)
{
    struct Case
    {
        int32_t penalty;
        bool detour;
    };
    // Column 5, rows 2..7, costlier; a detour round it costs a few thousand.
    const Case cases[] = {{100, false}, {100000, true}};
    for (const Case& c : cases)
    {
        // Each case gets a grid of its own, so the penalty of the first is not still there in the
        // second.
        GridGraph g;
        pathtest::SetUpUnitGrid(g, world);
        g.Scan();
        // Spans x 5.05 to 5.95 and z 2.05 to 7.95, which holds the centres of rows 2 to 7 in
        // column 5. Rows 0, 1, 8 and 9 stay free for the detour.
        GraphUpdateObject cost(Bounds(Vector3(5.5f, 0.0f, 5.0f), Vector3(0.9f, 1.0f, 5.9f)));
        cost.addPenalty = c.penalty;
        g.UpdateGraphs(cost);
        Path path = g.Search(Vector3(0.5f, 0.0f, 4.5f), Vector3(9.5f, 0.0f, 4.5f));
        ASSERT_FALSE(path.error);
        if (!c.detour)
        {
            EXPECT_EQ(path.vectorPath.size(), 2u) << "a small cost is crossed in a straight line";
            continue;
        }
        // Not through the costly cells, not even by string pulling.
        const auto& pts = path.vectorPath;
        // The costly cells are walkable, so a pure walkability test would let string pulling
        // straighten the detour back across them. Sampling 201 points on each segment checks that
        // the pulled path keeps clear of them.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
        {
            for (int s = 0; s <= 200; ++s)
            {
                Vector3 p = Vector3::LerpUnclamped(pts[i], pts[i + 1], s / 200.0f);
                EXPECT_EQ(g.GetNearest(p).node->Penalty(), 0u) << "segment " << i << " at " << p;
            }
        }
    }
}

TEST_F(GridSearch, RescanAfterTheWallIsRemovedStraightensThePath)
{
    world.AddCells(5, 0, 5, 9); // a wall across the whole grid
    Scan();
    const Vector3 start(1.5f, 0.0f, 1.5f), end(8.5f, 0.0f, 1.5f);
    EXPECT_TRUE(grid.Search(start, end).error);

    world.boxes.clear();
    EXPECT_TRUE(grid.Search(start, end).error) << "the grid is what was scanned";
    Scan();
    Path path = grid.Search(start, end);
    ASSERT_FALSE(path.error);
    EXPECT_EQ(path.vectorPath.size(), 2u);
}

TEST_F(GridSearch, ReachabilityFollowsEveryChangeOfTheGrid)
{
    // A wall down column 5 with its only gap at the top row; each step changes the grid (or the tags
    // asked with) and the search must see the change, not the regions of an earlier state.
    world.AddCells(5, 0, 5, 8);
    Scan();
    const Vector3 start(1.5f, 0.0f, 1.5f), end(8.5f, 0.0f, 1.5f);
    // The box is 0.5 wide round the cell's centre, so an update built from it touches that one
    // node.
    auto cell = [](int x, int z) { return Bounds(Vector3(x + 0.5f, 0.5f, z + 0.5f), Vector3(0.5f, 1.0f, 0.5f)); };
    auto walkable = [&](int x, int z, bool on)
    {
        GraphUpdateObject u(cell(x, z));
        u.modifyWalkability = true;
        u.setWalkability = on;
        return u;
    };
    engine::PathTags noTag3;
    // One bit per tag, all set except bit 3.
    noTag3.traversable = ~(1u << 3);
    GridGraph::AreaId closer = 0;

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool withoutTag3; // search with tag 3 not traversable
        bool reachable;
    };
    // The steps build on one another and must run in this order. For instance, the scan in the
    // eighth step closes the hole at (5, 4) and reopens the gap at (5, 9), so the end is reachable
    // even with tag 3 left out.
    const Step steps[] = {
        {"round the top of the wall", [] {}, false, true},
        {"gap closed", [&] { grid.UpdateGraphs(walkable(5, 9, false)); }, false, false},
        {"a hole opened lower down", [&] { grid.UpdateGraphs(walkable(5, 4, true)); }, false, true},
        {"the hole tagged 3",
         [&]
         {
             GraphUpdateObject tag(cell(5, 4));
             tag.modifyTag = true;
             tag.setTag = 3;
             grid.UpdateGraphs(tag);
         },
         false, true},
        {"tag 3 left out", [] {}, true, false},
        {"any tag again", [] {}, false, true},
        {"tag 3 left out again", [] {}, true, false},
        {"a scan drops the one-off updates", [&] { Scan(); }, true, true},
        {"an area closes the gap at the scan",
         [&]
         {
             closer = grid.AddUpdateArea(walkable(5, 9, false));
             Scan();
         },
         false, false},
        {"the area removed",
         [&]
         {
             grid.RemoveUpdateArea(closer);
             Scan();
         },
         false, true},
        {"the wall gone from the world",
         [&]
         {
             world.boxes.clear();
             Scan();
         },
         false, true},
        {"the end walled in, open only at a corner",
         [&]
         {
             world.AddCells(7, 0, 9, 2);
             Scan();
             // The end's own node has to be opened, or the search would move the end outside the
             // new box. Cell (7, 2) touches (8, 1) only diagonally, and (7, 1) and (8, 2) between
             // them stay blocked, so the move would cut a corner and the end remains cut off.
             grid.UpdateGraphs(walkable(8, 1, true));
             grid.UpdateGraphs(walkable(7, 2, true)); // meets the end's node at a corner only
         },
         false, false},
    };
    for (const Step& step : steps)
    {
        step.change();
        Path path = step.withoutTag3 ? grid.Search(start, end, &noTag3) : grid.Search(start, end);
        EXPECT_EQ(path.error, !step.reachable) << step.what;
        if (step.reachable)
        {
            // Linecast asks the grid as it is now. ExpectPathClear would not do here: it also asks
            // the boxes, and the wall's box still covers the hole that an update opened at (5, 4).
            ASSERT_FALSE(path.vectorPath.empty()) << step.what;
            EXPECT_TRUE(SameBits(path.vectorPath.back(), end)) << step.what;
            for (size_t i = 0; i + 1 < path.vectorPath.size(); ++i)
                EXPECT_FALSE(grid.Linecast(path.vectorPath[i], path.vectorPath[i + 1])) << step.what;
        }
        else
        {
            EXPECT_TRUE(path.vectorPath.empty()) << step.what;
            EXPECT_EQ(path.searchedNodes, 0) << step.what << ": the regions answer it";
        }
    }
}

// Plain Dijkstra over the same moves (8 neighbours, no corner cutting, penalty of the node entered).
uint64_t CheapestCost(const GridGraph& g, const engine::GridNode& from, const engine::GridNode& to)
{
    const int w = g.scannedWidth(), d = g.scannedDepth();
    auto walkable = [&](int x, int z) { return g.GetNode(x, z) && g.GetNode(x, z)->Walkable(); };
    // The maximum value marks nodes not reached yet. It is also what the function returns when no
    // route exists, and the caller compares against it.
    std::vector<uint64_t> best(static_cast<size_t>(w * d), std::numeric_limits<uint64_t>::max());
    using Item = std::pair<uint64_t, int>;
    // std::greater turns the queue into a min-heap; pairs compare by cost first, then by index.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[from.NodeInGridIndex()] = 0;
    open.push({0, from.NodeInGridIndex()});
    while (!open.empty())
    {
        auto [cost, i] = open.top();
        open.pop();
        // A node is pushed again whenever a cheaper way to it is found, and older entries stay in
        // the queue. An entry whose cost no longer matches the best one is out of date and
        // skipped.
        if (cost != best[i])
            continue;
        int x = i % w, z = i / w;
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dz = -1; dz <= 1; ++dz)
            {
                if ((dx == 0 && dz == 0) || !walkable(x + dx, z + dz))
                    continue;
                // A diagonal step needs both cells beside it open, the rule that keeps paths from
                // cutting corners.
                if (dx != 0 && dz != 0 && (!walkable(x + dx, z) || !walkable(x, z + dz)))
                    continue;
                const engine::GridNode* n = g.GetNode(x + dx, z + dz);
                // The penalty is paid on entering a node, so the start's own penalty is never part
                // of the cost of the first step, and a route from a node to itself costs 0.
                uint64_t c = cost + (dx != 0 && dz != 0 ? g.diagonalCost() : g.straightCost()) + n->Penalty();
                if (c < best[n->NodeInGridIndex()])
                {
                    best[n->NodeInGridIndex()] = c;
                    open.push({c, n->NodeInGridIndex()});
                }
            }
        }
    }
    return best[to.NodeInGridIndex()];
}

// Compares the search with the plain Dijkstra above on six grids with 40 queries each. The output
// of mt19937 for a seed is fixed by the standard, so a failing seed and query can be repeated.
TEST(GridSearchCost, FindsTheCheapestPathOnRandomGrids)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        std::mt19937 rng(seed);
        GridGraph g;
        g.SetDimensions(14, 12, 0.5f);
        g.Scan();
        for (const engine::GridNode& n : g.nodes())
        {
            // At 0.1 wide against nodes of 0.5, the box reaches only its own node.
            GraphUpdateObject u(Bounds(n.position(), Vector3(0.1f, 0.1f, 0.1f)));
            // One roll decides both settings: 0 to 24 blocks the node, 25 to 59 leaves it plain,
            // 60 to 79 adds 400 and 80 to 99 adds 3000.
            int roll = static_cast<int>(rng() % 100);
            u.modifyWalkability = roll < 25;
            u.setWalkability = false;
            u.addPenalty = roll >= 80 ? 3000 : (roll >= 60 ? 400 : 0);
            g.UpdateGraphs(u);
        }
        // Collected after the updates, so both ends of a query are walkable and an error can only
        // mean that no route joins them. The pointers are used without another scan in between.
        std::vector<const engine::GridNode*> open;
        for (const engine::GridNode& n : g.nodes())
            if (n.Walkable())
                open.push_back(&n);
        for (int q = 0; q < 40; ++q)
        {
            const engine::GridNode* a = open[rng() % open.size()];
            const engine::GridNode* b = open[rng() % open.size()];
            uint64_t expected = CheapestCost(g, *a, *b);
            Path path = g.Search(a->position(), b->position());
            if (expected == std::numeric_limits<uint64_t>::max())
            {
                EXPECT_TRUE(path.error) << "seed " << seed << " query " << q;
                continue;
            }
            ASSERT_FALSE(path.error) << "seed " << seed << " query " << q;
            // The cost is that of the cheapest moves from node to node, so it must match exactly
            // even though the points in vectorPath have been pulled straight.
            EXPECT_EQ(path.cost, expected) << "seed " << seed << " query " << q;
            EXPECT_FALSE(g.Linecast(path.vectorPath.front(), path.vectorPath.front()));
            for (size_t i = 0; i + 1 < path.vectorPath.size(); ++i)
                EXPECT_FALSE(g.Linecast(path.vectorPath[i], path.vectorPath[i + 1]))
                    << "seed " << seed << " query " << q << " segment " << i;
        }
    }
}

TEST_F(GridSearch, SameQueryGivesTheSamePath)
{
    // The walls leave gaps at opposite ends, rows 0 and 1 for the first and rows 8 and 9 for the
    // second, so the path has to wind between them.
    world.AddCells(3, 2, 3, 9);
    world.AddCells(6, 0, 6, 7);
    Scan();
    Path a = grid.Search(Vector3(0.5f, 0.0f, 0.5f), Vector3(9.5f, 0.0f, 9.5f));
    Path b = grid.Search(Vector3(0.5f, 0.0f, 0.5f), Vector3(9.5f, 0.0f, 9.5f));
    ASSERT_FALSE(a.error);
    // Has to stop the test on a mismatch, because the loop indexes b by the length of a.
    ASSERT_EQ(a.vectorPath.size(), b.vectorPath.size());
    for (size_t i = 0; i < a.vectorPath.size(); ++i)
        EXPECT_TRUE(SameBits(a.vectorPath[i], b.vectorPath[i]));
    pathtest::ExpectPathClear(grid, world, a.vectorPath);
}
} // namespace
