/*
 * Checks where the 2D and 3D boxes begin and end, and how they are measured, grown and hit by
 * rays. Rect takes in its minimum edges but not its maximum ones, while Bounds counts its faces as
 * inside. Rect is built from its minimum corner and a size, Bounds from its centre and a full
 * size, so equal numbers describe different boxes. Tables of cases run through a loop that prints
 * the failing input, and overlap cases run both ways round because the answer must not depend on
 * the order.
 */
#include "math_test_util.h"

using engine::Bounds;
using engine::Ray;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using mathtest::Near;

TEST(RectTest, ContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 5);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // Each axis tests min <= p < max. (10, 0) and (0, 5) fail on one axis alone, so a wrong
    // comparison there cannot hide behind the other axis.
    const Case cases[] = {
        {{0, 0}, true},   {{9.99f, 4.99f}, true}, {{5, 2}, true},       {{10, 5}, false},
        {{10, 0}, false}, {{0, 5}, false},        {{-0.01f, 1}, false}, {{5, -0.01f}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point;
        EXPECT_EQ(r.Contains(Vector3(c.point.x, c.point.y, 99)), c.inside) << c.point << " (z ignored)";
    }
    // A rectangle with negative size contains nothing unless inverse rectangles are allowed.
    const Rect flipped(10, 10, -10, -10);
    // The x range runs from 10 down to 0, and no x satisfies 10 <= x < 0. With the flag set, the
    // same rectangle covers 0 to 10.
    EXPECT_FALSE(flipped.Contains(Vector2(5, 5)));
    EXPECT_TRUE(flipped.Contains(Vector3(5, 5, 0), true));
}

TEST(RectTest, OverlapsIgnoresTouchingEdges)
{
    const Rect a(0, 0, 10, 10);
    struct Case
    {
        Rect other;
        bool overlaps;
    };
    // The square that ends exactly at (0, 0) only touches the corner; at size 5.1 it reaches 0.1
    // and overlaps. Containment counts too, whichever rectangle is the larger.
    const Case cases[] = {
        {{10, 0, 5, 5}, false},   {{9.9f, 0, 5, 5}, true}, {{2, 2, 1, 1}, true},
        {{0, 10, 10, 10}, false}, {{-5, -5, 5, 5}, false}, {{-5, -5, 5.1f, 5.1f}, true},
        {{-1, -1, 12, 12}, true}, {{20, 20, 1, 1}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(a.Overlaps(c.other), c.overlaps) << c.other;
        EXPECT_EQ(c.other.Overlaps(a), c.overlaps) << c.other << " (reversed)";
    }
    const Rect flipped(10, 10, -10, -10);
    EXPECT_FALSE(flipped.Overlaps(Rect(5, 5, 1, 1)));
    EXPECT_TRUE(flipped.Overlaps(Rect(5, 5, 1, 1), true));
}

TEST(RectTest, EdgesCornersAndNormalizedPoints)
{
    // The setters below act on one rectangle in turn, so each expected value builds on the one
    // before.
    Rect r(1, 2, 10, 20);
    EXPECT_EQ(r.xMax(), 11.0f);
    EXPECT_EQ(r.center(), Vector2(6, 12));
    EXPECT_EQ(r.max(), Vector2(11, 22));
    r.SetXMin(3); // keeps xMax
    // The right edge stays at 11, so the width becomes 11 - 3 = 8.
    EXPECT_EQ(r, Rect(3, 2, 8, 20));
    r.SetYMax(10); // keeps yMin
    EXPECT_EQ(r, Rect(3, 2, 8, 8));
    r.SetCenter({0, 0}); // keeps the size
    EXPECT_EQ(r, Rect(-4, -4, 8, 8));
    // The last two arguments are the maximum corner: 4 - 1 = 3 wide and 8 - 2 = 6 high. The
    // constructor on the next line takes a size instead.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
    EXPECT_EQ(Rect(Vector2(1, 2), Vector2(3, 4)).size(), Vector2(3, 4));

    const Rect n(0, 0, 200, 100);
    EXPECT_EQ(Rect::NormalizedToPoint(n, {0.5f, 0.25f}), Vector2(100, 25));
    EXPECT_EQ(Rect::NormalizedToPoint(n, {2, -1}), Vector2(200, 0)); // clamped
    EXPECT_EQ(Rect::PointToNormalized(n, {50, 50}), Vector2(0.25f, 0.5f));
    // The raw results are -50 / 200 = -0.25 and 500 / 100 = 5, clamped to 0 and 1.
    EXPECT_EQ(Rect::PointToNormalized(n, {-50, 500}), Vector2(0, 1));
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces)
{
    const Bounds b({0, 0, 0}, {2, 4, 6}); // min (-1,-2,-3), max (1,2,3)
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.max(), Vector3(1, 2, 3));
    EXPECT_EQ(b.size(), Vector3(2, 4, 6));
    struct PointCase
    {
        Vector3 point;
        bool inside;
    };
    const PointCase points[] = {
        {{0, 0, 0}, true},       {{1, 2, 3}, true},       {{-1, -2, -3}, true},
        {{1.001f, 0, 0}, false}, {{0, 0, -3.01f}, false},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(b.Contains(c.point), c.inside) << c.point;

    struct BoxCase
    {
        Bounds other;
        bool intersects;
    };
    // One separated axis is enough for a miss: the wide flat box covers x and z fully, but its y
    // range of 9.5 to 10.5 lies above 2.
    const BoxCase boxes[] = {
        {Bounds({2, 0, 0}, {2, 2, 2}), true}, // shares the x = 1 face
        {Bounds({2.01f, 0, 0}, {2, 2, 2}), false},
        {Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f}), true}, // inside
        {Bounds({0, 10, 0}, {100, 1, 100}), false},
        {Bounds({5, 5, 5}, {10, 10, 10}), true}, // overlaps a corner
    };
    for (const BoxCase& c : boxes)
    {
        EXPECT_EQ(b.Intersects(c.other), c.intersects) << c.other;
        EXPECT_EQ(c.other.Intersects(b), c.intersects) << c.other << " (reversed)";
    }
}

TEST(BoundsTest, GrowAndMeasure)
{
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    // This box spans y from -5.5 to -4.5 and lies within the old x and z ranges, so only the
    // minimum y moves.
    b.Encapsulate(Bounds({0, -5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.min(), Vector3(-1, -5.5f, -1));
    b.Encapsulate(Vector3(0, 0, 0)); // already inside: unchanged
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    b.Expand(2);
    // Expand adds to the full size, so an amount of 2 moves each face by 1.
    EXPECT_EQ(b.max(), Vector3(4, 2, 2));
    b.SetMinMax({0, 0, 0}, {4, 4, 4});
    EXPECT_EQ(b.extents, Vector3(2, 2, 2));

    const Bounds unit({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(unit.ClosestPoint({0.5f, 0.5f, 0.5f}), Vector3(0.5f, 0.5f, 0.5f));
    // Each axis is clamped separately: 5 becomes 1, 0.5 stays and -9 becomes -1.
    EXPECT_EQ(unit.ClosestPoint({5, 0.5f, -9}), Vector3(1, 0.5f, -1));
    EXPECT_EQ(unit.SqrDistance({0.5f, 0, 0}), 0.0f);
    // The nearest point is (1, 1, 0), giving 3 * 3 + 4 * 4 = 25 with no square root taken.
    EXPECT_EQ(unit.SqrDistance({4, 5, 0}), 25.0f);
}

TEST(BoundsTest, IntersectRay)
{
    const Bounds b({0, 0, 10}, {2, 2, 2}); // z from 9 to 11
    struct Case
    {
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, Vector3::forward(), true, 9},
        {{0, 0, 0}, Vector3::forward() * 10, true, 9},  // direction length does not scale the distance
        {{0, 0, 0}, Vector3::back(), false, 0},         // box behind the origin
        {{0, 0, 10}, Vector3::right(), true, 0},        // starts inside
        {{0, 5, 0}, Vector3::forward(), false, 0},      // parallel, outside the y slab
        {{0.5f, 0.5f, 0}, Vector3::forward(), true, 9}, // parallel, inside the x and y slabs
        {{-10, 0, 10}, Vector3::right(), true, 9},
        {{0, 0, 0}, {0, 1, 1}, false, 0}, // passes above
        {{0, 0, 12}, Vector3::zero(), false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts below every expected distance, so a hit that leaves it unwritten fails the check.
        // On a miss the value is not compared.
        float distance = -1;
        EXPECT_EQ(b.IntersectRay(c.origin, c.direction, distance), c.hit)
            << c.origin << " along " << c.direction;
        if (c.hit)
        {
            EXPECT_TRUE(Near(distance, c.distance)) << c.origin << " along " << c.direction;
        }
    }
    float distance = 0;
    Ray ray({0, 0, 0}, {0, 0, 3});
    // The constructor normalizes the direction, which lets GetPoint turn the hit distance of 9
    // into the point (0, 0, 9).
    EXPECT_EQ(ray.direction, Vector3::forward());
    ASSERT_TRUE(b.IntersectRay(ray, distance));
    EXPECT_TRUE(Near(ray.GetPoint(distance), {0, 0, 9}));
}
