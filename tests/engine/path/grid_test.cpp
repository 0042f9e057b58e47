// Grid layout, scanning, update areas, nearest node, random points and line tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/path/GridGraph.h"
#include "fake_world.h"

namespace
{
using engine::Bounds;
using engine::GraphUpdateObject;
using engine::GridGraph;
using engine::GridNode;
using engine::NNConstraint;
using engine::Vector3;
using pathtest::FakeWorld;

// The 4 x 2 nodes of 0.5 cover 2 x 1 units round the centre (10, 5), so the grid starts at x = 9,
// z = 4.5. Node (0, 0) lies half a node further in, at (9.25, 4.75), and takes its height from the
// centre.
TEST(GridGraphScan, NodesLieOnTheXZPlaneAroundTheCentre)
{
    GridGraph grid;
    grid.SetDimensions(4, 2, 0.5f);
    grid.center = Vector3(10.0f, 2.0f, 5.0f);
    grid.Scan();

    ASSERT_EQ(grid.CountNodes(), 8);
    const GridNode* first = grid.GetNode(0, 0);
    const GridNode* last = grid.GetNode(3, 1);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->position(), Vector3(9.25f, 2.0f, 4.75f));
    EXPECT_EQ(last->position(), Vector3(10.75f, 2.0f, 5.25f));
    // Indices run along x first: z * width + x, here 1 * 4 + 3 = 7. CheapestCost in the search
    // tests decodes indices by the same rule.
    EXPECT_EQ(last->NodeInGridIndex(), 7);
    // Coordinates one step outside either side give null instead of wrapping into a neighbouring
    // row: x = 4 in row 0 would otherwise be index 4, which is node (0, 1).
    EXPECT_EQ(grid.GetNode(4, 0), nullptr);
    EXPECT_EQ(grid.GetNode(0, -1), nullptr);
}

TEST(GridGraphScan, AsksTheWorldWithTheCollisionSphereAndLayers)
{
    struct Call
    {
        Vector3 centre;
        float radius;
        uint32_t mask;
    };
    std::vector<Call> calls;
    GridGraph grid;
    grid.SetDimensions(3, 2, 0.5f);
    grid.collision.diameter = 1.5f; // in nodes: 0.75 world units wide
    grid.collision.mask = 0b1010u;
    // The fake query records its arguments and decides by position alone, so the test sees both
    // what the scan asks and that the answer ends up in the right node. The comparison is strict,
    // which keeps a middle column centred on x = 0 open.
    grid.SetObstacleQuery(
        [&](const Vector3& c, float r, uint32_t m)
        {
            calls.push_back({c, r, m});
            return c.x > 0.0f; // block the right-hand column
        });
    grid.Scan();

    // One query for each of the 3 x 2 nodes, no more and no fewer.
    ASSERT_EQ(calls.size(), 6u);
    for (const Call& c : calls)
    {
        // The diameter is given in nodes but the query takes a world radius: 1.5 * 0.5 / 2 =
        // 0.375.
        EXPECT_FLOAT_EQ(c.radius, 0.375f);
        EXPECT_EQ(c.mask, 0b1010u);
    }
    EXPECT_TRUE(grid.GetNode(0, 0)->Walkable());
    EXPECT_TRUE(grid.GetNode(1, 1)->Walkable());
    EXPECT_FALSE(grid.GetNode(2, 0)->Walkable());
    EXPECT_FALSE(grid.GetNode(2, 1)->Walkable());
}

TEST(GridGraphScan, ObstaclesOnOtherLayersDoNotBlock)
{
    FakeWorld world;
    world.AddCells(2, 2, 2, 2, /*layer*/ 3);
    world.AddCells(6, 6, 6, 6, /*layer*/ 8);
    GridGraph grid;
    pathtest::SetUpUnitGrid(grid, world);
    // The mask has one bit per layer, and FakeWorld tests it with 1 << layer. Only bit 8 is set,
    // so the box on layer 3 is passed over and the one on layer 8 blocks.
    grid.collision.mask = 1u << 8;
    grid.Scan();
    EXPECT_TRUE(grid.GetNode(2, 2)->Walkable());
    EXPECT_FALSE(grid.GetNode(6, 6)->Walkable());
}

TEST(GridGraphScan, SettingsTakeEffectAtTheNextScan)
{
    FakeWorld world;
    GridGraph grid;
    pathtest::SetUpUnitGrid(grid, world, 10, 64);
    grid.Scan();
    // Only the width changes; depth and node size are handed back as they were. Until the next
    // Scan the nodes and scannedWidth() still describe the old 10 x 64 layout, so code that walks
    // the nodes must use the scanned sizes and not the settings.
    grid.SetDimensions(24, grid.depth, grid.nodeSize);
    EXPECT_EQ(grid.CountNodes(), 640);
    EXPECT_EQ(grid.scannedWidth(), 10);
    grid.Scan();
    EXPECT_EQ(grid.CountNodes(), 24 * 64);
    EXPECT_EQ(grid.scannedWidth(), 24);
}

TEST(GridGraphScan, RescanAfterAnObstacleGoesOpensItsNodes)
{
    // The query made by SetUpUnitGrid keeps a pointer to this world and reads its boxes at call
    // time. That is why clearing the boxes below needs no new query, and why the world has to
    // outlive any scan of the grid.
    FakeWorld world;
    world.AddCells(5, 0, 5, 7);
    GridGraph grid;
    pathtest::SetUpUnitGrid(grid, world);
    grid.Scan();
    EXPECT_FALSE(grid.GetNode(5, 3)->Walkable());

    world.boxes.clear();
    EXPECT_FALSE(grid.GetNode(5, 3)->Walkable()) << "nothing changes before the scan";
    grid.Scan();
    for (int z = 0; z <= 7; ++z)
        EXPECT_TRUE(grid.GetNode(5, z)->Walkable()) << z;
}

TEST(GridGraphScan, InvalidSettingsLeaveAnEmptyUnscannedGraph)
{
    struct Case
    {
        int width, depth;
        float nodeSize;
    };
    // The first four cases each break one setting with a zero or negative value. The last has
    // positive values throughout and must still be refused: 4096 * 4096 is 16,777,216 nodes, so
    // the size has an upper bound too.
    const Case cases[] = {{0, 10, 1.0f}, {10, -1, 1.0f}, {10, 10, 0.0f}, {10, 10, -2.0f}, {4096, 4096, 1.0f}};
    for (const Case& c : cases)
    {
        // A fresh capture for each case, created before Scan, so that the message from one case
        // cannot satisfy the check of the next.
        engine::LogCapture log;
        GridGraph grid;
        grid.SetDimensions(c.width, c.depth, c.nodeSize);
        grid.Scan();
        EXPECT_FALSE(grid.IsScanned()) << c.width << "x" << c.depth;
        EXPECT_EQ(grid.CountNodes(), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GridGraph.Scan: invalid grid"));
        // After a refused scan, lookups and searches have to report failure through their results,
        // a null node and the error flag, as callers may still use the graph.
        EXPECT_EQ(grid.GetNearest(Vector3(1, 0, 1)).node, nullptr);
        EXPECT_TRUE(grid.Search(Vector3(1, 0, 1), Vector3(2, 0, 2)).error);
    }
}

// Cell (2,2) blocked by an area, (7,7) made costlier, on a world with a wall in column 5.
class GridUpdateAreas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.AddCells(5, 0, 5, 7);
        pathtest::SetUpUnitGrid(grid, world);
        grid.Scan();
    }
    // Builds an update for one cell. The box is 0.9 wide and an update reaches the nodes whose
    // centre is inside it: Cell(7, 7) spans 7.05 to 7.95, which holds the centre 7.5 but not 6.5
    // or 8.5 next door.
    static GraphUpdateObject Cell(int x, int z)
    {
        return GraphUpdateObject(Bounds(Vector3(x + 0.5f, 0.0f, z + 0.5f), Vector3(0.9f, 0.1f, 0.9f)));
    }
    // Declared before the grid because the grid's obstacle query points at it: members are
    // destroyed in reverse order, so the grid goes first.
    FakeWorld world;
    GridGraph grid;
};

// Follows two stored areas and a one-off update through three scans. A stored area acts only when
// a scan runs; UpdateGraphs acts at once and lasts until the next scan.
TEST_F(GridUpdateAreas, AreasAreReappliedAfterEveryScanAndOneOffUpdatesAreNot)
{
    GraphUpdateObject block = Cell(2, 2);
    block.modifyWalkability = true;
    block.setWalkability = false;
    GraphUpdateObject cost = Cell(7, 7);
    cost.addPenalty = 500;
    GridGraph::AreaId blockId = grid.AddUpdateArea(block);
    grid.AddUpdateArea(cost);
    EXPECT_TRUE(grid.GetNode(2, 2)->Walkable()) << "adding an area does not apply it";

    grid.Scan();
    EXPECT_FALSE(grid.GetNode(2, 2)->Walkable());
    EXPECT_EQ(grid.GetNode(7, 7)->Penalty(), 500u);
    EXPECT_EQ(grid.GetNode(7, 6)->Penalty(), 0u) << "only nodes whose centre is inside";

    GraphUpdateObject once = Cell(7, 7);
    once.addPenalty = 300;
    grid.UpdateGraphs(once);
    // The one-off adds to what the stored area left on the node: 500 + 300 = 800.
    EXPECT_EQ(grid.GetNode(7, 7)->Penalty(), 800u);

    grid.Scan();
    EXPECT_FALSE(grid.GetNode(2, 2)->Walkable());
    EXPECT_EQ(grid.GetNode(7, 7)->Penalty(), 500u) << "re-applied once, not stacked, and the one-off is gone";

    // An id is good for one removal; the second call finds nothing and returns false. The cost
    // area is untouched, which is why the count at the end is 1.
    EXPECT_TRUE(grid.RemoveUpdateArea(blockId));
    EXPECT_FALSE(grid.RemoveUpdateArea(blockId));
    EXPECT_FALSE(grid.GetNode(2, 2)->Walkable()) << "removal shows at the next scan";
    grid.Scan();
    EXPECT_TRUE(grid.GetNode(2, 2)->Walkable());
    EXPECT_EQ(grid.updateAreaCount(), 1u);
}

TEST_F(GridUpdateAreas, PenaltyOnlyAreasKeepTheScannedWalkability)
{
    // An obstacle's area that only adds cost: its own cells stay blocked by physics.
    GraphUpdateObject area(Bounds(Vector3(5.5f, 0.0f, 7.5f), Vector3(3.0f, 1.0f, 3.0f)));
    // The box spans x 4 to 7 and z 6 to 9, so it holds the centres of columns 4 to 6 in rows 6 to
    // 8. That mixes wall cells such as (5, 7) with open ones such as (5, 8), and modifyWalkability
    // stays unset for both.
    area.addPenalty = 2000;
    // This immediate application is wiped by the scan below, and the stored area then adds its
    // cost once. The open nodes therefore show 2000 and not 4000.
    grid.UpdateGraphs(area);
    grid.AddUpdateArea(area);
    grid.Scan();
    EXPECT_FALSE(grid.GetNode(5, 7)->Walkable());
    EXPECT_TRUE(grid.GetNode(5, 8)->Walkable());
    EXPECT_EQ(grid.GetNode(5, 8)->Penalty(), 2000u);
    EXPECT_EQ(grid.GetNode(4, 6)->Penalty(), 2000u);
}

TEST_F(GridUpdateAreas, AreaCanOpenABlockedNodeAndMove)
{
    GraphUpdateObject open = Cell(5, 3);
    open.modifyWalkability = true;
    open.setWalkability = true;
    GridGraph::AreaId id = grid.AddUpdateArea(open);
    grid.Scan();
    EXPECT_TRUE(grid.GetNode(5, 3)->Walkable());

    // Replaces the stored update under the same id. At the next scan (5, 3) falls back to what
    // physics says, blocked by the wall, and (5, 4) is opened in its place.
    EXPECT_TRUE(grid.SetUpdateArea(id,
                                   []
                                   {
                                       GraphUpdateObject moved = Cell(5, 4);
                                       moved.modifyWalkability = true;
                                       moved.setWalkability = true;
                                       return moved;
                                   }()));
    grid.Scan();
    EXPECT_FALSE(grid.GetNode(5, 3)->Walkable());
    EXPECT_TRUE(grid.GetNode(5, 4)->Walkable());
}

// Both updates hit the same node: 100 - 250 would give -150, and the result must stop at 0.
TEST_F(GridUpdateAreas, PenaltiesClampAtZero)
{
    GraphUpdateObject add = Cell(1, 1);
    add.addPenalty = 100;
    GraphUpdateObject sub = Cell(1, 1);
    sub.addPenalty = -250;
    grid.UpdateGraphs(add);
    grid.UpdateGraphs(sub);
    EXPECT_EQ(grid.GetNode(1, 1)->Penalty(), 0u);
}

TEST_F(GridUpdateAreas, NearestNode)
{
    // Cells 1..3 x 1..3 blocked by an area as well, for a search over several rings.
    GraphUpdateObject block(Bounds(Vector3(2.5f, 0.0f, 2.5f), Vector3(3.0f, 1.0f, 3.0f)));
    block.modifyWalkability = true;
    block.setWalkability = false;
    grid.UpdateGraphs(block);

    struct Case
    {
        const char* what;
        Vector3 point;
        NNConstraint constraint;
        int x, z;
        Vector3 position;
    };
    // Expected positions are the point of the chosen node's square closest to the query, at the
    // grid's height. From x = 5.3 the wall's left face is 0.3 away and the right one 0.7, so (4,
    // 3) wins; from 5.9 it is (6, 3). From (2.6, 2.5) the open cells lie 1.4 to the right, 1.5 up
    // or down and 1.6 to the left, giving (4, 2). A coordinate of 1e30 does not fit an int, so it
    // must be clamped before it becomes a cell index.
    const Case cases[] = {
        {"inside a cell", {3.2f, 0.4f, 4.9f}, NNConstraint::None(), 3, 4, {3.2f, 0.0f, 4.9f}},
        {"outside the grid", {-5.0f, 0.0f, 20.0f}, NNConstraint::None(), 0, 9, {0.0f, 0.0f, 10.0f}},
        {"very far away", {1e30f, 0.0f, -1e30f}, NNConstraint::Walkable(), 9, 0, {10.0f, 0.0f, 0.0f}},
        {"unwalkable without constraint", {5.3f, 0.0f, 3.2f}, NNConstraint::None(), 5, 3, {5.3f, 0.0f, 3.2f}},
        {"wall, left side closer", {5.3f, 0.0f, 3.2f}, NNConstraint::Walkable(), 4, 3, {5.0f, 0.0f, 3.2f}},
        {"wall, right side closer", {5.9f, 0.0f, 3.5f}, NNConstraint::Walkable(), 6, 3, {6.0f, 0.0f, 3.5f}},
        {"blocked block, two rings out",
         {2.6f, 0.0f, 2.5f},
         NNConstraint::Walkable(),
         4,
         2,
         {4.0f, 0.0f, 2.5f}},
        {"walkable cell itself", {8.5f, 0.0f, 8.5f}, NNConstraint::Walkable(), 8, 8, {8.5f, 0.0f, 8.5f}},
    };
    for (const Case& c : cases)
    {
        engine::NNInfo info = grid.GetNearest(c.point, c.constraint);
        ASSERT_NE(info.node, nullptr) << c.what;
        EXPECT_EQ(info.node->XCoordinateInGrid(), c.x) << c.what;
        EXPECT_EQ(info.node->ZCoordinateInGrid(), c.z) << c.what;
        EXPECT_EQ(info.position, c.position) << c.what;
    }
}

TEST(GridGraphNearest, NoSuitableNodeGivesNone)
{
    GridGraph unscanned;
    EXPECT_EQ(unscanned.GetNearest(Vector3(1, 0, 1)).node, nullptr);

    FakeWorld world;
    world.AddCells(0, 0, 9, 9);
    GridGraph grid;
    pathtest::SetUpUnitGrid(grid, world);
    grid.Scan();
    // With all 100 nodes blocked, the search for a walkable one has to end at the grid's edge and
    // give null, while the default constraint in the next check still accepts a blocked node.
    EXPECT_EQ(grid.GetNearest(Vector3(4, 0, 4), NNConstraint::Walkable()).node, nullptr);
    EXPECT_NE(grid.GetNearest(Vector3(4, 0, 4)).node, nullptr);
}

// Guards against stopping at the first ring that holds a match. The square of (3, 3) is nearest at
// (4, 4), sqrt(0.99² + 0.5²) = about 1.11 away, but (6, 4) is nearest at (6, 4.5), only 1.01 away.
TEST(GridGraphNearest, ACloserNodeInALaterRingWins)
{
    // Around (4.99, 4.5) only the far corner (3,3) of the first ring is open; (6,4) in the second ring
    // is nearer.
    GridGraph grid;
    grid.SetDimensions(10, 10, 1.0f);
    grid.center = Vector3(5.0f, 0.0f, 5.0f);
    grid.Scan();
    GraphUpdateObject block(Bounds(Vector3(4.5f, 0.0f, 4.5f), Vector3(3.0f, 1.0f, 3.0f)));
    block.modifyWalkability = true;
    block.setWalkability = false;
    GraphUpdateObject open(Bounds(Vector3(3.5f, 0.0f, 3.5f), Vector3(0.5f, 1.0f, 0.5f)));
    open.modifyWalkability = true;
    open.setWalkability = true;
    // The order matters: the block covers cells 3 to 5 in both directions, including (3, 3).
    // Applied last, it would close (3, 3) again, the first ring would be empty and the test would
    // prove nothing.
    grid.UpdateGraphs(block);
    grid.UpdateGraphs(open);
    const engine::GridNode* n = grid.GetNearest(Vector3(4.99f, 0.0f, 4.5f), NNConstraint::Walkable()).node;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n, grid.GetNode(6, 4));
}

TEST(GridGraphRandomPoint, UniformInsideTheNodeSquare)
{
    GridGraph grid;
    grid.SetDimensions(4, 4, 0.5f);
    grid.center = Vector3(0.0f, 1.5f, 0.0f);
    grid.Scan();
    const GridNode* node = grid.GetNode(1, 2);
    const Vector3 c = node->position();
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // With nodes of 0.5 a point may be at most 0.25 from the centre on either axis. The checks
    // after the loop want a draw in the outer 0.01 on each side, 2% of the width; the chance that
    // 2000 uniform draws all miss one such strip is 0.98^2000, practically zero.
    for (int i = 0; i < 2000; ++i)
    {
        Vector3 p = node->RandomPointOnSurface();
        ASSERT_LE(std::fabs(p.x - c.x), 0.25f);
        ASSERT_LE(std::fabs(p.z - c.z), 0.25f);
        ASSERT_EQ(p.y, 1.5f);
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minZ = std::fmin(minZ, p.z);
        maxZ = std::fmax(maxZ, p.z);
    }
    // Spread over the whole square, not stuck at the centre or one edge.
    EXPECT_LT(minX, c.x - 0.24f);
    EXPECT_GT(maxX, c.x + 0.24f);
    EXPECT_LT(minZ, c.z - 0.24f);
    EXPECT_GT(maxZ, c.z + 0.24f);
}

std::vector<Vector3> Draws(GridGraph& grid, int count)
{
    // Scans afresh on each call so that the node is the same each time, but leaves the generator
    // alone. Whether two calls agree therefore depends only on the generator's state when they
    // start.
    grid.SetDimensions(3, 3, 1.0f);
    grid.Scan();
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i)
        out.push_back(grid.GetNode(1, 1)->RandomPointOnSurface());
    return out;
}

TEST(GridGraphRandomPoint, SeededGeneratorsRepeat)
{
    auto seeded = [](uint32_t seed)
    {
        // Held through a shared pointer so that copies of the returned callable advance one common
        // generator. A captured value would let each copy replay the sequence on its own.
        auto gen = std::make_shared<std::mt19937>(seed);
        return [gen](float a, float b) { return std::uniform_real_distribution<float>(a, b)(*gen); };
    };
    GridGraph a, b, c;
    a.SetRandom(seeded(7));
    b.SetRandom(seeded(7));
    c.SetRandom(seeded(8));
    std::vector<Vector3> da = Draws(a, 20), db = Draws(b, 20), dc = Draws(c, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(da[i], db[i]) << i;
    EXPECT_NE(da[0], dc[0]);

    // By default the engine's generator: seeding it repeats the points.
    GridGraph d;
    engine::Random::InitState(42);
    std::vector<Vector3> first = Draws(d, 20);
    engine::Random::InitState(42);
    std::vector<Vector3> again = Draws(d, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first[i], again[i]) << i;
    engine::Random::InitState(43);
    EXPECT_NE(Draws(d, 1)[0], first[0]);

    // An empty generator restores the default.
    d.SetRandom(seeded(7));
    // The generator seeded with 7 is installed first so that clearing it has something to undo. If
    // it stayed in place, the draw below would ignore InitState(42) and miss first[0].
    d.SetRandom(nullptr);
    engine::Random::InitState(42);
    EXPECT_EQ(Draws(d, 1)[0], first[0]);
}

TEST(GridGraphLinecast, BlockedByUnwalkableNodesAndTheirCorners)
{
    // Cells (4,4) and (5,5) blocked: they touch only at the corner (5,5).
    FakeWorld world;
    world.AddCells(4, 4, 4, 4);
    world.AddCells(5, 5, 5, 5);
    GridGraph grid;
    pathtest::SetUpUnitGrid(grid, world);
    grid.Scan();

    struct Case
    {
        const char* what;
        Vector3 a, b;
        bool blocked;
    };
    // True means blocked. Touching a blocked cell's corner counts as a hit: (6.5, 5.5) to (5.5,
    // 6.5) meets cell (5, 5) only at (6, 6), and it is tried both ways because the answer must not
    // depend on direction. Leaving the grid is blocked as well, and a line of zero length reports
    // the state of the node it lies on.
    const Case cases[] = {
        {"open ground", {0.5f, 0, 0.5f}, {9.5f, 0, 2.5f}, false},
        {"through a blocked cell", {4.5f, 0, 0.5f}, {4.5f, 0, 9.5f}, true},
        {"through the shared corner", {4.5f, 0, 5.5f}, {5.5f, 0, 4.5f}, true},
        {"past the free corner of one blocked cell", {6.5f, 0, 5.5f}, {5.5f, 0, 6.5f}, true},
        {"the same, the other way", {5.5f, 0, 6.5f}, {6.5f, 0, 5.5f}, true},
        {"long line through the shared corner", {2.0f, 0, 8.0f}, {8.0f, 0, 2.0f}, true},
        {"diagonal through an open corner", {0.5f, 0, 0.5f}, {3.5f, 0, 3.5f}, false},
        {"along the blocked cells' edge, outside", {0.5f, 0, 3.5f}, {9.5f, 0, 3.5f}, false},
        {"leaves the grid", {0.5f, 0, 0.5f}, {-3.0f, 0, 0.5f}, true},
        {"a point on a walkable node", {1.5f, 0, 1.5f}, {1.5f, 0, 1.5f}, false},
        {"a point on a blocked node", {4.5f, 0, 4.5f}, {4.5f, 0, 4.5f}, true},
        {"height is ignored", {0.5f, 5, 0.5f}, {3.5f, -5, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.Linecast(c.a, c.b), c.blocked) << c.what;
}
} // namespace
