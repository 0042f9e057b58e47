/*
 * Checks the scalar helpers of Mathf: rounding, integer conversion, angle wrapping, stepping,
 * smoothing, clamping and powers of two, along with the vector forms of MoveTowards and
 * SmoothDamp. The SmoothDamp tests carry a velocity variable from call to call; the function reads
 * and updates it, so position and velocity belong together as one state. One test replaces the
 * global default delta time and puts it back before it checks anything.
 */
#include "math_test_util.h"

#include <climits>
#include <cmath>
#include <type_traits>

using engine::Mathf;
using mathtest::Near;

TEST(MathfTest, RoundGoesHalfToEven)
{
    struct Case
    {
        float in;
        float out;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The last entry is the float just
    // below 0.5; adding 0.5 and taking the floor would round the sum up to 1. The expected 0 also
    // matches a negative zero, since the two compare equal.
    const Case cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},        {3.5f, 4.0f}, {-0.5f, 0.0f},
        {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f},        {2.6f, 3.0f}, {-2.6f, -3.0f},
        {7.0f, 7.0f},   {1e9f, 1e9f},   {0.49999997f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << "Round(" << c.in << ")";
        EXPECT_EQ(Mathf::RoundToInt(c.in), int(c.out)) << "RoundToInt(" << c.in << ")";
    }
}

TEST(MathfTest, IntConversionsSaturateInsteadOfOverflowing)
{
    // Casting an out-of-range float or a NaN to int is undefined behaviour in C++, so the
    // conversions must catch these inputs before the cast.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(NAN), 0);
    // Floor goes towards minus infinity, where a plain cast would cut -0.5 to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(MathfTest, AnglesWrapTheShortWay)
{
    struct Case
    {
        float current, target, delta;
    };
    // Deltas lie above -180 and up to 180: 10 to 350 is 340, which wraps to -20. An exact half
    // turn reads as +180 in both directions. Several full turns drop out too: -725 to 5 is 730,
    // leaving 10.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {180, 0, 180},
        {1080, 90, 90}, {-725, 5, 10}, {0, -190, 170},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Mathf::DeltaAngle(c.current, c.target), c.delta))
            << "DeltaAngle(" << c.current << ", " << c.target << ")";

    // The result continues from the first angle and is not wrapped back: 350 plus half of 20 is
    // 360, not 0.
    EXPECT_TRUE(Near(Mathf::LerpAngle(350, 10, 0.5f), 360));
    EXPECT_TRUE(Near(Mathf::LerpAngle(10, 350, 0.5f), 0));
    EXPECT_TRUE(Near(Mathf::LerpAngle(0, 270, 0.5f), -45));
    EXPECT_TRUE(Near(Mathf::LerpAngle(0, 90, 2.0f), 90)); // t clamped
    EXPECT_TRUE(Near(Mathf::MoveTowardsAngle(350, 10, 5), 355));
    // A step of 30 exceeds the 20 degrees left, so the target comes back as it was given, 10 and
    // not 370.
    EXPECT_TRUE(Near(Mathf::MoveTowardsAngle(350, 10, 30), 10));
    EXPECT_TRUE(Near(Mathf::MoveTowardsAngle(10, 350, 5), 5));
}

TEST(MathfTest, MoveTowardsStopsAtTarget)
{
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 20), 10);
    EXPECT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, -1), -1); // a negative step moves away

    using engine::Vector2;
    using engine::Vector3;
    // Exact equality holds because an overshooting step has to end on the target itself.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10, 0, 0}, 20), Vector3(10, 0, 0));
    // The distance is 5, so a step of 2.5 covers half of each component.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero(), {3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    // Start and target coincide, so there is no direction to normalize and a division by the
    // distance would give NaN.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 4), {0, 4}));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 10}, 40), Vector2(0, 10));
}

TEST(MathfTest, RepeatAndPingPongWrapNegatives)
{
    struct Case
    {
        float t, length, repeat, pingPong;
    };
    // Repeat wraps into the length from below as well, so -1 becomes 2. PingPong has a period of
    // twice the length: 4 is one past the turn at 3 and reads 2. At t equal to the length they
    // differ, Repeat giving 0 and PingPong 3.
    const Case cases[] = {
        {-1, 3, 2, 1}, {7, 3, 1, 1}, {3, 3, 0, 3},  {-3, 3, 0, 3},
        {4, 3, 1, 2},  {6, 3, 0, 0}, {-4, 3, 2, 2}, {0.5f, 3, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Near(Mathf::Repeat(c.t, c.length), c.repeat))
            << "Repeat(" << c.t << ", " << c.length << ")";
        EXPECT_TRUE(Near(Mathf::PingPong(c.t, c.length), c.pingPong))
            << "PingPong(" << c.t << ", " << c.length << ")";
    }
    // A zero length would divide by zero.
    EXPECT_EQ(Mathf::Repeat(5, 0), 0);
    EXPECT_EQ(Mathf::PingPong(5, 0), 0);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot)
{
    float x = 0, v = 0;
    float prev = x;
    // 180 steps of 1/60 are three seconds, ten times the smooth time, which leaves ample room to
    // settle.
    for (int i = 0; i < 180; ++i)
    {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_GE(x, prev) << "step " << i;
        ASSERT_LE(x, 10.0f) << "step " << i;
        prev = x;
    }
    EXPECT_TRUE(Near(x, 10, 1e-3f));
    EXPECT_TRUE(Near(v, 0, 1e-2f));

    // Arriving fast from the wrong side: clamps at the target with zero speed.
    x = 9.9f;
    // At this speed a step of 0.1 could cover about 10 units with 0.1 left to go. The velocity
    // must be reset as well, or the next call would carry on past the target.
    v = 100;
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(v, 0.0f);

    // maxSpeed bounds every step.
    x = 0;
    v = 0;
    for (int i = 0; i < 60; ++i)
    {
        float before = x;
        x = Mathf::SmoothDamp(x, 100, v, 0.1f, 2.0f, 1.0f / 60);
        // At 2 units per second a step of 1/60 may cover about 0.033; the extra 1e-4 absorbs float
        // rounding.
        ASSERT_LE(x - before, 2.0f / 60 + 1e-4f) << "step " << i;
    }

    // No time passing changes nothing (and does not divide by zero).
    x = 3;
    v = 1;
    EXPECT_EQ(Mathf::SmoothDamp(x, 3, v, 0.3f, Mathf::Infinity, 0), 3.0f);
    EXPECT_EQ(v, 1.0f);
}

TEST(MathfTest, VectorSmoothDampConverges)
{
    using engine::Vector3;
    Vector3 p = Vector3::zero(), v = Vector3::zero();
    const Vector3 target(10, 0, -5);
    float prevDist = Vector3::Distance(p, target);
    for (int i = 0; i < 180; ++i)
    {
        p = Vector3::SmoothDamp(p, target, v, 0.3f, Mathf::Infinity, 1.0f / 60);
        float dist = Vector3::Distance(p, target);
        // Uses the distance because x rises while z falls. The small slack allows for rounding
        // once the point has nearly arrived.
        ASSERT_LE(dist, prevDist + 1e-5f) << "step " << i;
        prevDist = dist;
    }
    EXPECT_TRUE(Near(p, target, 1e-3f));

    engine::Vector2 q(0, 0), w(0, 0);
    for (int i = 0; i < 180; ++i)
        q = engine::Vector2::SmoothDamp(q, {4, 4}, w, 0.2f, Mathf::Infinity, 1.0f / 60);
    EXPECT_TRUE(Near(q, {4, 4}, 1e-3f));
}

TEST(MathfTest, ShortSmoothDampUsesTheFrameDeltaTime)
{
    // The default delta time is global, so it is saved here and restored to keep this test from
    // affecting others.
    float saved = Mathf::DefaultDeltaTime();
    Mathf::SetDefaultDeltaTime(0.1f);
    float v1 = 0, v2 = 0;
    float a = Mathf::SmoothDamp(0, 10, v1, 0.5f);
    float b = Mathf::SmoothDamp(0, 10, v2, 0.5f, Mathf::Infinity, 0.1f);
    Mathf::SetDefaultDeltaTime(saved);
    EXPECT_EQ(a, b);
    EXPECT_EQ(v1, v2);
    // Rules out both calls agreeing merely because neither moved.
    EXPECT_GT(a, 0.0f);
}

TEST(MathfTest, ClampLerpAndFriends)
{
    // Mixed argument types compute in float; all-int stays int.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Max(1, 2.5f)), float>);
    // If the int type of the bounds won, 0.5f would be cut to 0.
    static_assert(Mathf::Clamp(0.5f, 0, 1) == 0.5f);
    static_assert(Mathf::Clamp(5, 0, 3) == 3);
    static_assert(Mathf::Max(1, 2.5f) == 2.5f);
    static_assert(Mathf::Min({3.0f, -1.0f, 2.0f}) == -1.0f);
    static_assert(Mathf::Abs(-0.5) == 0.5f && Mathf::Abs(-3) == 3);
    EXPECT_EQ(Mathf::Clamp(2.0, 0.0, 1.0), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);

    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // An empty range would divide zero by zero; the answer is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10.
    EXPECT_TRUE(Near(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f));
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);

    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);

    // The tolerance grows with the operands: a gap of 0.0005 passes at 1000, yet 1e-30 is not
    // close to 0.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
    EXPECT_FALSE(Mathf::Approximately(1000.0f, 1000.01f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));

    EXPECT_TRUE(Near(Mathf::Log(8, 2), 3));
    EXPECT_TRUE(Near(Mathf::Atan2(1, 1) * Mathf::Rad2Deg, 45));
}

TEST(MathfTest, PowersOfTwo)
{
    struct Case
    {
        int value;
        bool isPow2;
        int next;
        int closest;
    };
    // A value halfway between two powers goes up: 3 gives 4 and 6 gives 8, while 5 is nearer to 4.
    // The power after INT_MAX would be 2^31, which an int cannot hold, so next is 0. Negative
    // input gives 0 as well.
    const Case cases[] = {
        {0, false, 0, 0},
        {1, true, 1, 1},
        {2, true, 2, 2},
        {3, false, 4, 4},
        {5, false, 8, 4},
        {6, false, 8, 8},
        {1000, false, 1024, 1024},
        {1 << 30, true, 1 << 30, 1 << 30},
        {INT_MAX, false, 0, 1 << 30},
        {-4, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPow2) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    }
}
