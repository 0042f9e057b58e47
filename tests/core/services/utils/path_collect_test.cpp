/*
 * Checks the geometry behind PathCollect: the point-in-polygon test, segment crossings, the
 * bounding box test and the conversion of a path to world space. The first three are static
 * functions working on x and y, with tables of points. The world path is tested on real objects,
 * whose position, rotation and scale are applied unless isLocalPosition is off, and finally on a
 * component built from layout text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/utils/PathCollect.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using engine::Vector3;

namespace
{
// The first corner is not repeated at the end, so the polygon test has to add the closing edge
// from the last point to the first. Without it, counts on the left side of the square come out
// wrong.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
// A "U": the notch between x 1 and 2 reaches down to y 1.
const std::vector<Vector3> kU = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};

TEST(PathCollectPolygon, EvenOddTest)
{
    struct Case
    {
        Vector3 point;
        const std::vector<Vector3>* polygon;
        bool inside;
    };
    // The rows hold pointers to their polygons, so this list must live as long as the table.
    const std::vector<Vector3> empty;
    // A point is inside when a ray from it crosses an odd number of edges. Going right at y = 2 in
    // the U, the left arm meets x 1, 2 and 3, so it is inside; the notch meets only x 2 and 3, so
    // it is outside.
    const Case cases[] = {
        {{1, 1, 0}, &kSquare, true},
        {{3, 1, 0}, &kSquare, false},
        {{-1, 1, 0}, &kSquare, false},
        {{1, 3, 0}, &kSquare, false},
        {{1, 1, 9}, &kSquare, true},   // z plays no part
        {{0.5f, 2, 0}, &kU, true},     // left arm
        {{1.5f, 2, 0}, &kU, false},    // in the notch
        {{1.5f, 0.5f, 0}, &kU, true},  // below the notch
        {{2.5f, 1, 0}, &kU, true},     // level with the notch floor
        {{1, 1, 0}, &empty, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathCollect::IsInPolygon(c.point, *c.polygon), c.inside) << c.point;
}

TEST(PathCollectSegments, FindIntersection)
{
    struct Case
    {
        const char* what;
        Vector3 a1, a2, b1, b2;
        Vector3 expected;
    };
    // No crossing is reported as (0, 0, 0), the same value a crossing at the origin would give, so
    // real crossings in this table are kept away from it. In both "beyond" rows the lines meet at
    // (2, 2), but one segment stops at (1, 1) or (1, 3). Parallel segments give no crossing even
    // where they overlap.
    const Case cases[] = {
        {"diagonals cross", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, {2, 2, 0}},
        {"vertical and sloped", {1, -5, 0}, {1, 5, 0}, {0, 0, 0}, {4, 2, 0}, {1, 0.5f, 0}},
        {"sloped and vertical", {0, 0, 0}, {4, 2, 0}, {3, -5, 0}, {3, 5, 0}, {3, 1.5f, 0}},
        {"vertical and horizontal", {2, 0, 0}, {2, 4, 0}, {0, 3, 0}, {5, 3, 0}, {2, 3, 0}},
        {"horizontal and vertical", {0, 3, 0}, {5, 3, 0}, {2, 0, 0}, {2, 4, 0}, {2, 3, 0}},
        {"meet at an end point", {0, 0, 0}, {2, 2, 0}, {2, 2, 0}, {4, 0, 0}, {2, 2, 0}},
        {"z is dropped", {0, 0, 7}, {4, 4, 7}, {0, 4, -1}, {4, 0, -1}, {2, 2, 0}},
        {"lines cross beyond segment A", {0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 0}, {0, 0, 0}},
        {"lines cross beyond segment B", {0, 0, 0}, {10, 10, 0}, {0, 4, 0}, {1, 3, 0}, {0, 0, 0}},
        {"both vertical", {1, 0, 0}, {1, 4, 0}, {1, 2, 0}, {1, 6, 0}, {0, 0, 0}},
        {"both horizontal", {0, 1, 0}, {4, 1, 0}, {2, 1, 0}, {6, 1, 0}, {0, 0, 0}},
        {"parallel sloped", {0, 0, 0}, {2, 2, 0}, {0, 1, 0}, {2, 3, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Vector3 got = PathCollect::FindIntersection(c.a1, c.a2, c.b1, c.b2);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.what;
        // Exact, because z is set to 0 and not calculated from the inputs.
        EXPECT_EQ(got.z, 0) << c.what;
    }
}

TEST(PathCollectSegments, IsInsideLineIsTheInclusiveBoundingBox)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The ends are given in descending x to show that their order does not matter. The corner (0,
    // 1) is accepted although it is not on the segment: the function tests the box only, not the
    // distance to the line.
    const Vector3 s(4, 1, 0), e(0, 3, 0); // given right to left, top to bottom
    const Case cases[] = {{2, 2, true}, {0, 1, true}, {4, 3, true}, {4.01f, 2, false}, {2, 0.99f, false}, {-1, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PathCollect::IsInsideLine(s, e, c.x, c.y), c.inside) << c.x << "," << c.y;
}

class PathCollectWorld : public ::testing::Test
{
protected:
    engine::App app;
};

TEST_F(PathCollectWorld, WorldPathFollowsTheObjectWhenLocal)
{
    engine::GameObject* parent = engine::GameObject::Create("Layout");
    parent->transform()->SetPosition(Vector3(10, 0, 5));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    engine::GameObject* go = engine::GameObject::Create("Path", parent->transform());
    // The third point (0, 1, 2) turns to (2, 1, 0), doubles to (4, 2, 0) under the parent's scale
    // and lands at (14, 2, 5) after its offset.
    go->transform()->SetLocalEulerAngles(Vector3(0, 90, 0)); // +x turns to -z
    auto* path = go->AddComponent<PathCollect>();
    path->m_Path = {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}};

    std::vector<Vector3> world = path->worldPath();
    ASSERT_EQ(world.size(), 3u);
    const Vector3 expected[] = {{10, 0, 5}, {10, 0, 3}, {14, 2, 5}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(world[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(world[i].y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(world[i].z, expected[i].z, 1e-4f) << i;
    }
    // The layout's own list is left as it was.
    EXPECT_EQ(path->m_Path[1], Vector3(1, 0, 0));

    // With the flag off the points are already taken as world positions, so the list comes back
    // untouched and can be compared exactly.
    path->isLocalPosition = false;
    EXPECT_EQ(path->worldPath(), path->m_Path);
    path->isLocalPosition = true;
    path->m_Path.clear();
    EXPECT_TRUE(path->worldPath().empty());
}

TEST_F(PathCollectWorld, ReadsItsPointsFromALevelLayout)
{
    // The layout sets isClosed but leaves out isLocalPosition, which separates a value that was
    // read from a default that was kept.
    const char* text = R"({"name": "Patrol", "transform": {"position": [1, 0, 0]},
        "components": [{"type": "PathCollect", "m_Path": [[0, 0, 0], [3, 0, 4]], "isClosed": true}]})";
    engine::GameObject* tmpl = engine::Templates::BuildAssetFromText(text, "test");
    ASSERT_NE(tmpl, nullptr);
    // The path is read from the instantiated copy, so the point list must survive both the parsing
    // and the cloning.
    engine::GameObject* copy = engine::Instantiate(tmpl);
    auto* path = copy->GetComponent<PathCollect>();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->isClosed);
    EXPECT_TRUE(path->isLocalPosition); // the default stands when the layout leaves it out
    std::vector<Vector3> world = path->worldPath();
    ASSERT_EQ(world.size(), 2u);
    // The object stands at x = 1, so the local point (3, 0, 4) becomes (4, 0, 4).
    EXPECT_EQ(world[1], Vector3(4, 0, 4));
}
} // namespace
