// The path-finding components as a level layout and a unit template hold them, on the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"
#include "engine/path/GraphUpdateArea.h"
#include "engine/path/PathFinding.h"
#include "engine/path/Seeker.h"
#include "engine/physics/BoxCollider.h"

namespace
{
using namespace engine;

constexpr int kObs = 8;

// A 20 x 20 grid of 1-unit nodes round the origin; a wall 12 long across the middle on "Obs" (mask
// 256), whose area re-checks physics and tags its nodes 3; another area adds a penalty.
constexpr const char* kLayout = R"({
  "name": "Level",
  "components": [{"type": "PathFinding",
                  "graphs": [{"width": 20, "depth": 20, "nodeSize": 1, "center": [0, 0, 0],
                              "collision": {"diameter": 1, "mask": 256}}]}],
  "children": [
    {"name": "Wall", "layer": 8, "transform": {"position": [0, 0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [12, 1, 1]},
                    {"type": "GraphUpdateArea", "updatePhysics": true, "modifyTag": true, "setTag": 3}]},
    {"name": "Mud", "transform": {"position": [8, 0, 8]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]},
                    {"type": "GraphUpdateArea", "penaltyDelta": 5000}]}
  ]})";

constexpr const char* kUnit = R"({"name": "Unit", "components": [{"type": "Seeker"}]})";

class PathComponentsTest : public ::testing::Test
{
protected:
    PathComponentsTest()
    {
        LayerMask::ResetToDefaults();
        LayerMask::SetLayerName(kObs, "Obs");
    }
    ~PathComponentsTest() override { LayerMask::ResetToDefaults(); }

    // Asks the unit's seeker for a path and steps until it arrives.
    Path Ask(Seeker* seeker, Vector3 from, Vector3 to)
    {
        std::optional<Path> got;
        seeker->StartPath(from, to, [&got](const Path& p) { got = p; });
        EXPECT_FALSE(got) << "answered inside StartPath";
        app.Step(1.0f / 60);
        EXPECT_TRUE(got) << "not answered on the next frame";
        return got.value_or(Path{});
    }

    static float Widest(const Path& p)
    {
        float x = 0;
        for (const Vector3& v : p.vectorPath)
            x = std::max(x, std::fabs(v.x));
        return x;
    }

    const GridNode* NodeAt(float x, float z)
    {
        return PathFinding::active()->gridGraph()->GetNearest({x, 0, z}).node;
    }

    App app;
};

TEST_F(PathComponentsTest, UnitFindsAWayRoundTheObstacleAndThroughItOnceItIsGone)
{
    LogCapture log;
    GameObject* layoutTemplate = Templates::BuildAssetFromText(kLayout, "layout");
    GameObject* unitTemplate = Templates::BuildAssetFromText(kUnit, "unit");
    ASSERT_NE(layoutTemplate, nullptr);
    ASSERT_NE(unitTemplate, nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "")) << "every field of the files is read";

    GameObject* level = Instantiate(layoutTemplate);
    GameObject* unit = Instantiate(unitTemplate);
    auto* finding = level->GetComponent<PathFinding>();
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(PathFinding::active(), finding);
    EXPECT_EQ(PathFinder::active(), &finding->finder());
    GridGraph* grid = finding->gridGraph();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->width, 20);
    EXPECT_EQ(grid->collision.mask, 256u);
    EXPECT_FALSE(grid->IsScanned()) << "scanned at the start of the first frame, not on waking";

    Seeker* seeker = unit->GetComponent<Seeker>();
    ASSERT_NE(seeker, nullptr);
    app.Step(1.0f / 60); // scan at start-up; the areas start (after the scan) and apply
    ASSERT_TRUE(grid->IsScanned());
    EXPECT_EQ(grid->scanCount(), 1);
    EXPECT_FALSE(NodeAt(0.5f, 0.5f)->Walkable());
    EXPECT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 3u);
    EXPECT_EQ(NodeAt(0.5f, 3.5f)->Tag(), 0u);
    EXPECT_EQ(NodeAt(8.5f, 8.5f)->Penalty(), 5000u);
    EXPECT_TRUE(NodeAt(8.5f, 8.5f)->Walkable()) << "a trigger does not block the way";

    Path round = Ask(seeker, {0.5f, 0, -5.5f}, {0.5f, 0, 5.5f});
    ASSERT_FALSE(round.error) << round.errorLog;
    EXPECT_GT(Widest(round), 6.0f) << "the way goes round the 12-long wall";

    // A rescan rebuilds the nodes; the areas apply again, once each.
    finding->Scan();
    EXPECT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 3u);
    EXPECT_EQ(NodeAt(8.5f, 8.5f)->Penalty(), 5000u);

    // The wall falls: its collider goes off and its area, applied again, checks physics anew.
    GameObject* wall = level->transform()->Find("Wall")->gameObject();
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    wall->GetComponent<GraphUpdateArea>()->Apply();
    EXPECT_TRUE(NodeAt(0.5f, 0.5f)->Walkable());
    Path through = Ask(seeker, {0.5f, 0, -5.5f}, {0.5f, 0, 5.5f});
    ASSERT_FALSE(through.error) << through.errorLog;
    EXPECT_LT(Widest(through), 1.0f) << "straight through where the wall stood";
}

TEST_F(PathComponentsTest, ScanSeesTheLayoutWhereItWasPlacedNotWhereItWasMade)
{
    GameObject* level = Instantiate(Templates::BuildAssetFromText(kLayout, "layout"));
    level->transform()->SetPosition({0, 0, 4}); // before any physics step
    app.Step(1.0f / 60);
    EXPECT_TRUE(NodeAt(0.5f, 0.5f)->Walkable());
    EXPECT_FALSE(NodeAt(0.5f, 4.5f)->Walkable());

    // Moved again, and the wall's own area re-checks physics: the nodes follow at once.
    level->transform()->SetPosition({0, 0, -4});
    level->transform()->Find("Wall")->GetComponent<GraphUpdateArea>()->Apply();
    EXPECT_FALSE(NodeAt(0.5f, -3.5f)->Walkable());
}

TEST_F(PathComponentsTest, AreasGoAwayWithTheirComponentAtTheNextScan)
{
    GameObject* level = Instantiate(Templates::BuildAssetFromText(kLayout, "layout"));
    app.Step(1.0f / 60);
    auto* finding = level->GetComponent<PathFinding>();
    GameObject* mud = level->transform()->Find("Mud")->gameObject();
    ASSERT_EQ(NodeAt(8.5f, 8.5f)->Penalty(), 5000u);

    // applyOnScan off: the next scan forgets it.
    mud->GetComponent<GraphUpdateArea>()->applyOnScan = false;
    finding->Scan();
    EXPECT_EQ(NodeAt(8.5f, 8.5f)->Penalty(), 0u);

    // Destroyed: the wall's tags are gone after the next scan, its nodes stay blocked by the collider.
    GameObject* wall = level->transform()->Find("Wall")->gameObject();
    DestroyImmediate(wall->GetComponent<GraphUpdateArea>());
    EXPECT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 3u) << "until the next scan";
    finding->Scan();
    EXPECT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 0u);
    EXPECT_FALSE(NodeAt(0.5f, 0.5f)->Walkable());
}

TEST_F(PathComponentsTest, StartupScanCanBeSwitchedOffAndTheFinderFollowsTheComponent)
{
    GameObject* level = Instantiate(Templates::BuildAssetFromText(kLayout, "layout"));
    auto* finding = level->GetComponent<PathFinding>();
    finding->scanOnStartup = false; // as the battle does, before fitting the grid itself
    app.Step(1.0f / 60);
    EXPECT_FALSE(finding->gridGraph()->IsScanned());
    // An area that started before the first scan waits for it, and applies once.
    finding->Scan();
    EXPECT_EQ(NodeAt(8.5f, 8.5f)->Penalty(), 5000u);
    EXPECT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 3u);

    // The finder is active while the component is enabled.
    finding->SetEnabled(false);
    EXPECT_EQ(PathFinder::active(), nullptr);
    EXPECT_EQ(PathFinding::active(), nullptr);
    GameObject* unit = Instantiate(Templates::BuildAssetFromText(kUnit, "unit"));
    LogCapture log;
    std::optional<Path> got;
    unit->GetComponent<Seeker>()->StartPath({0, 0, -5}, {0, 0, 5}, [&got](const Path& p) { got = p; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Seeker.StartPath: no active PathFinder"));
    finding->SetEnabled(true);
    EXPECT_EQ(PathFinder::active(), &finding->finder());
}

TEST_F(PathComponentsTest, SwitchingTheUnitOffDropsItsPendingRequest)
{
    Instantiate(Templates::BuildAssetFromText(kLayout, "layout"));
    GameObject* unit = Instantiate(Templates::BuildAssetFromText(kUnit, "unit"));
    app.Step(1.0f / 60);
    bool called = false;
    unit->GetComponent<Seeker>()->StartPath({0.5f, 0, -5.5f}, {0.5f, 0, 5.5f}, [&called](const Path&) { called = true; });
    unit->SetActive(false); // back to the pool
    app.Step(1.0f / 60);
    EXPECT_FALSE(called);
}
} // namespace

namespace
{
// A swamp strip tagged 2 across the grid from the left edge to x = 4; the way round passes x > 4.
constexpr const char* kSwampLayout = R"({
  "name": "Level",
  "components": [{"type": "PathFinding",
                  "graphs": [{"width": 20, "depth": 20, "nodeSize": 1, "collision": {"diameter": 1, "mask": 256}}]}],
  "children": [
    {"name": "Swamp", "transform": {"position": [-3, 0, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [14, 1, 2]},
                    {"type": "GraphUpdateArea", "modifyTag": true, "setTag": 2}]}
  ]})";

struct TagCase
{
    const char* seeker; // the unit's Seeker fields
    bool goesRound;
};

TEST_F(PathComponentsTest, SeekersTagsKeepUnitsOffOrMakeThemAvoidTaggedNodes)
{
    Instantiate(Templates::BuildAssetFromText(kSwampLayout, "swamp"));
    app.Step(1.0f / 60);
    ASSERT_EQ(NodeAt(0.5f, 0.5f)->Tag(), 2u);
    for (TagCase c : {TagCase{R"({"type": "Seeker"})", false},
                      TagCase{R"({"type": "Seeker", "tagPenalties": [0, 0, 100000]})", true},
                      TagCase{R"({"type": "Seeker", "traversableTags": 4294967291})", true}})
    {
        SCOPED_TRACE(c.seeker);
        LogCapture log;
        std::string text = std::string(R"({"name": "Unit", "components": [)") + c.seeker + "]}";
        GameObject* unit = Instantiate(Templates::BuildAssetFromText(text, "unit"));
        EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
        Path p = Ask(unit->GetComponent<Seeker>(), {0.5f, 0, -5.5f}, {0.5f, 0, 5.5f});
        ASSERT_FALSE(p.error) << p.errorLog;
        EXPECT_EQ(Widest(p) > 4.0f, c.goesRound) << "widest " << Widest(p);
    }
}
} // namespace
