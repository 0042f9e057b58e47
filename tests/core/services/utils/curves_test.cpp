/*
 * Checks the numbers of two curve helpers: the cubic Bezier functions of BesizerUtil and the
 * thrown arc of ParabolaPath. The Bezier results, in 3D and 2D, are compared with a polynomial
 * worked out in the test. A parabola gets its flight times and launch velocity from Init;
 * GetPosition then answers for a given time, while SetTime moves the path's own stored time and
 * position. The last cases cover clamping, reuse of a path and inputs that leave no flight time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/services/utils/BesizerUtil.h"
#include "core/services/utils/ParabolaPath.h"
#include "engine/core/Debug.h"

using engine::Vector2;
using engine::Vector3;

namespace
{
// Compares each axis separately with an absolute tolerance, so a failure shows which one is off.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(BesizerUtil, PointsAtTheEndsQuartersAndMiddle)
{
    // Start, its control, end, its control: the controls pull the curve out of line.
    const Vector3 a1(0, 0, 0), c1(0, 10, 0), a2(30, 0, 3), c2(30, 10, 3);
    struct Case
    {
        float t;
        Vector3 expected;
    };
    // Reference values from the Bernstein form (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3.
    auto bernstein = [&](float t) {
        float u = 1 - t;
        return a1 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + a2 * (t * t * t);
    };
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: x is 30 * 3/8 + 30 / 8 = 15, y is 10 * 3/8
    // twice = 7.5, and z is 3 * 3/8 + 3 / 8 = 1.5.
    const Case cases[] = {
        {0.0f, a1}, {1.0f, a2}, {0.5f, Vector3(15, 7.5f, 1.5f)}, {0.25f, bernstein(0.25f)}, {0.8f, bernstein(0.8f)},
    };
    for (const auto& c : cases)
    {
        ExpectNear(BesizerUtil::GetBezierPoint3D(a1, c1, a2, c2, c.t), c.expected, "3D");
        // Converting to Vector2 drops z, so the 2D result must match x and y of the same expected
        // point.
        Vector2 p2 = BesizerUtil::GetBezierPoint(Vector2(a1), Vector2(c1), Vector2(a2), Vector2(c2), c.t);
        EXPECT_NEAR(p2.x, c.expected.x, 1e-4f) << "2D at " << c.t;
        EXPECT_NEAR(p2.y, c.expected.y, 1e-4f) << "2D at " << c.t;
    }
}

TEST(BesizerUtil, FirstControlShapesTheStart)
{
    // Near t = 0 the curve heads towards control1, not control2.
    Vector2 p = BesizerUtil::GetBezierPoint({0, 0}, {0, 10}, {10, 0}, {20, 0}, 0.01f);
    // In the right order y is about 3 * 0.98 * 0.01 * 10 = 0.29 and x about 0.006. With the
    // controls swapped y would be about 0.003 and x about 0.59, so both limits would fail.
    EXPECT_GT(p.y, 0.2f);
    EXPECT_LT(p.x, 0.05f);
}

TEST(ParabolaPath, SymmetricArc)
{
    // Rising 5 under gravity -10 takes sqrt(2 * 5 / 10) = 1 second and falling takes the same.
    // That gives a launch speed of 10 upwards and 10 / 2 = 5 along x.
    ParabolaPath path(Vector3(0, 0, 0), Vector3(10, 0, 0), 5, -10);
    EXPECT_FLOAT_EQ(path.m_upTime, 1);
    EXPECT_FLOAT_EQ(path.m_downTime, 1);
    EXPECT_FLOAT_EQ(path.totalTime(), 2);
    ExpectNear(path.m_velocityStart, Vector3(5, 10, 0), "velocity");
    ExpectNear(path.GetPosition(1), Vector3(5, 5, 0), "apex");
    // GetPosition holds times outside the flight to the end points even though isClampStartEnd was
    // not set here.
    ExpectNear(path.GetPosition(3), Vector3(10, 0, 0), "after landing");
    ExpectNear(path.GetPosition(-1), Vector3(0, 0, 0), "before launch");
    // Asking for a position at a given time leaves the path's stored time at 0.
    EXPECT_FLOAT_EQ(path.time(), 0);
    ExpectNear(path.position(), Vector3(0, 0, 0), "starts at start");
}

TEST(ParabolaPath, UnevenEndsPeakAboveTheHigherAndLandOnTime)
{
    struct Case
    {
        Vector3 start, end;
        float height, gravity;
    };
    const Case cases[] = {
        {{0, 0, 0}, {4, 2, -6}, 3, -10}, // landing higher than launch
        {{1, 6, 1}, {-3, 0, 5}, 1, -9.8f},  // landing lower
        {{0, 0, 0}, {0, 0, 8}, 2, -20},  // straight along z
    };
    for (const auto& c : cases)
    {
        ParabolaPath path;
        path.Init(c.start, c.end, c.height, c.gravity);
        // Height is measured from the higher end. In the first row the apex is 2 + 3 = 5, so the
        // climb is 5 and the fall only 3: 1 second up and about 0.77 down.
        float apexY = std::max(c.start.y, c.end.y) + c.height;
        EXPECT_NEAR(path.GetPosition(path.m_upTime).y, apexY, 1e-4f);
        EXPECT_NEAR(path.m_upTime + path.m_downTime, path.totalTime(), 1e-6f);
        // Just before landing the arc is at the end already (no jump at totalTime).
        ExpectNear(path.GetPosition(path.totalTime() * 0.99999f), c.end, "landing", 1e-2f);
        ExpectNear(path.GetPosition(path.totalTime()), c.end, "at totalTime");
        // Horizontal motion is uniform: half time, half way.
        Vector3 mid = path.GetPosition(path.totalTime() / 2);
        // Only x and z are compared at half time; with uneven ends the peak does not fall there,
        // so y has no simple halfway value.
        EXPECT_NEAR(mid.x, (c.start.x + c.end.x) / 2, 1e-4f);
        EXPECT_NEAR(mid.z, (c.start.z + c.end.z) / 2, 1e-4f);
    }
}

TEST(ParabolaPath, TimeClampsOnlyWhenAsked)
{
    struct Case
    {
        bool clamp;
        float set;
        float stored;
        Vector3 position;
    };
    // The flight lasts 2 seconds. With clamping, 5 is stored as 2 and -1 as 0; without it the
    // number is stored as given, yet the position still stops at the nearer end.
    const Case cases[] = {
        {true, -1, 0, {0, 0, 0}},  {true, 5, 2, {10, 0, 0}},   {true, 1, 1, {5, 5, 0}},
        {false, -1, -1, {0, 0, 0}}, {false, 5, 5, {10, 0, 0}},
    };
    for (const auto& c : cases)
    {
        ParabolaPath path;
        // The flag is set before Init and still counts afterwards, so Init must not reset it.
        path.isClampStartEnd = c.clamp;
        path.Init(Vector3(0, 0, 0), Vector3(10, 0, 0), 5, -10);
        path.SetTime(c.set);
        EXPECT_FLOAT_EQ(path.time(), c.stored) << "clamp " << c.clamp << " set " << c.set;
        ExpectNear(path.position(), c.position, "position after SetTime");
    }
}

TEST(ParabolaPath, InitRestartsAReusedPath)
{
    ParabolaPath path(Vector3(0, 0, 0), Vector3(10, 0, 0), 5, -10);
    path.isClampStartEnd = true;
    path.SetTime(1.5f);
    // The stored time of 1.5 belongs to the old arc; Init has to set it back to 0 and move the
    // position to the new start.
    path.Init(Vector3(2, 0, 2), Vector3(2, 0, 6), 1, -10);
    EXPECT_FLOAT_EQ(path.time(), 0);
    ExpectNear(path.position(), Vector3(2, 0, 2), "restart");
}

TEST(ParabolaPath, NoDownwardGravityGivesAFiniteJumpNotNaN)
{
    engine::LogCapture log;
    // Zero gravity and upward gravity are both refused, each with one logged message, which makes
    // the two counted below.
    for (float g : {0.0f, 10.0f})
    {
        ParabolaPath path(Vector3(0, 0, 0), Vector3(10, 0, 0), 5, g);
        // With no flight time, time 0 is still the start and any later time is the end, so a mover
        // goes from one to the other without passing through NaN.
        EXPECT_EQ(path.totalTime(), 0);
        ExpectNear(path.GetPosition(0), Vector3(0, 0, 0), "start");
        ExpectNear(path.GetPosition(0.1f), Vector3(10, 0, 0), "lands at once");
        EXPECT_TRUE(std::isfinite(path.m_velocityStart.x));
    }
    EXPECT_EQ(log.Count("gravity must be negative"), 2);
    // A flat arc with no height has no flight time; nothing divides by it.
    ParabolaPath flat(Vector3(0, 0, 0), Vector3(10, 0, 0), 0, -10);
    // Both halves of the flight take sqrt(0) = 0 seconds, so dividing the distance of 10 by the
    // flight time would give an infinite speed.
    EXPECT_EQ(flat.totalTime(), 0);
    EXPECT_TRUE(std::isfinite(flat.m_velocityStart.x));
}
} // namespace
