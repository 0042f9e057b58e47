/*
 * Checks the vector types' products, angles, conversions, interpolation and indexing, with most
 * weight on conventions and degenerate input. EXPECT_EQ on vectors goes through their own tolerant
 * equality, while on plain floats it is exact; Near serves where roots, divisions or trigonometry
 * leave rounding. The static_assert checks run while compiling, so breaking one stops the build
 * instead of failing a test.
 */
#include "math_test_util.h"

#include <cmath>

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;

TEST(VectorTest, CrossIsLeftHanded)
{
    // With x right, y up and z forward, forward x right gives up, and swapping the operands flips
    // the sign. These lines also require Cross, the axis functions and the equality operator to
    // stay constexpr.
    static_assert(Vector3::Cross(Vector3::forward(), Vector3::right()) == Vector3::up());
    static_assert(Vector3::Cross(Vector3::right(), Vector3::up()) == Vector3::forward());
    static_assert(Vector3::Cross(Vector3::up(), Vector3::forward()) == Vector3::right());
    static_assert(Vector3::Cross(Vector3::right(), Vector3::forward()) == Vector3::down());
}

TEST(VectorTest, AngleAndSignedAngle)
{
    struct Case
    {
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // The signed angle is positive when the axis points along Cross(from, to). Forward to up has a
    // cross product pointing left, so about right it is -90. Opposite vectors have a zero cross
    // product, which gives no sign, and the expected answer is +180. A zero vector has no
    // direction and yields 0.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90, 90},
        {Vector3::right(), Vector3::forward(), Vector3::up(), 90, -90},
        {Vector3::forward(), Vector3::up(), Vector3::right(), 90, -90},
        {Vector3::forward(), {1, 0, 1}, Vector3::up(), 45, 45},
        {Vector3::forward(), {-1, 0, 1}, Vector3::down(), 45, 45},
        {Vector3::forward(), Vector3::back(), Vector3::up(), 180, 180},
        {Vector3::forward(), Vector3::forward() * 5, Vector3::up(), 0, 0},
        {Vector3::zero(), Vector3::forward(), Vector3::up(), 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Near(Vector3::Angle(c.from, c.to), c.angle)) << c.from << " -> " << c.to;
        EXPECT_TRUE(Near(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle))
            << c.from << " -> " << c.to << " about " << c.axis;
    }
    // Small angles stay exact (an acos of the rounded dot would give 0 or twice the angle).
    Vector3 turned = Quaternion::Euler(0, 0.01f, 0) * Vector3::forward();
    // The tolerance is a hundredth of the expected 0.01 degrees, so neither 0 nor 0.02 can pass.
    EXPECT_TRUE(Near(Vector3::Angle(Vector3::forward(), turned), 0.01f, 1e-4f));
    // This float comparison is exact: a vector that is not of unit length must still make an angle
    // of precisely 0 with itself.
    EXPECT_EQ(Vector3::Angle({0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}), 0.0f);

    // 2D: counter-clockwise is positive.
    EXPECT_TRUE(Near(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90));
    EXPECT_TRUE(Near(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90));
    EXPECT_TRUE(Near(Vector2::Angle({1, 0}, {-1, -1}), 135));
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
}

TEST(VectorTest, EqualityIsApproximate)
{
    // Floats near 3 are about 2.4e-7 apart, so 3.000001f really is a different value and only the
    // tolerance makes the two equal. The limit lies between a millionth and a ten-thousandth.
    // Equality of this kind is not transitive.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000001f, 2));
    EXPECT_NE(Vector2(1, 2), Vector2(1.0001f, 2));
    EXPECT_EQ(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.000001f));
    EXPECT_NE(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.0001f));
}

TEST(VectorTest, ConversionsDropOrZeroComponents)
{
    constexpr Vector3 fromV2 = Vector2(1, 2);
    // Components are compared one by one because the vectors' own equality would let small errors
    // through.
    static_assert(fromV2.x == 1 && fromV2.y == 2 && fromV2.z == 0);
    constexpr Vector2 fromV3 = Vector3(1, 2, 3);
    static_assert(fromV3.x == 1 && fromV3.y == 2);
    constexpr Vector4 fromV3w = Vector3(1, 2, 3);
    // The added w is 0, not 1, so a matrix product that needs a point must set w itself.
    static_assert(fromV3w.z == 3 && fromV3w.w == 0);
    constexpr Vector3 fromV4 = Vector4(1, 2, 3, 4);
    static_assert(fromV4.z == 3);

    // Functions taking one kind accept the other, as game code passes positions around.
    EXPECT_EQ(Vector2::Distance(Vector3(0, 0, 9), Vector2(3, 4)), 5.0f);
}

TEST(VectorTest, LengthsAndNormalization)
{
    EXPECT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(Vector3(3, 4, 12).normalized().magnitude(), 1));
    // Too short to normalize: zero, not NaN.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero());
    Vector3 v(0, 0, 7);
    // Normalize changes the vector in place, whereas normalized() returns the result.
    v.Normalize();
    EXPECT_EQ(v, Vector3::forward());

    // The length of 5 is cut to 2.5, so every component is halved and the direction is kept.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 10), Vector3(3, 4, 0));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({0, -8}, 2), {0, -2}));
}

TEST(VectorTest, ProjectionAndReflection)
{
    // The target need not have unit length: dot 2 over squared length 4 gives 0.5, and 0.5 * (2,
    // 0, 0) is (1, 0, 0).
    EXPECT_TRUE(Near(Vector3::Project({1, 1, 0}, {2, 0, 0}), {1, 0, 0}));
    EXPECT_EQ(Vector3::Project({1, 1, 0}, Vector3::zero()), Vector3::zero());
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 1, 0}, {0, 3, 0}), {1, 0, 0}));
    // A zero normal defines no plane, so the vector comes back whole. This matches Project giving
    // zero above: the two parts still add up to the input.
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::zero()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up()), Vector2(1, 1));
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());

    Vector3 n(0, 2, 0), t(1, 1, 0);
    // Both arguments are rewritten, and their order matters: n keeps its direction and is only
    // normalized, while t loses its part along n, going from (1, 1, 0) to (1, 0, 0).
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, Vector3::up()));
    EXPECT_TRUE(Near(t, Vector3::right()));
}

TEST(VectorTest, InterpolationAndComponentWise)
{
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    // Lerp clamps the factor of 2 to 1 and stops at the end point; LerpUnclamped below carries on
    // to twice the distance.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2), Vector3(10, 20, 30));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2), Vector3(20, 40, 60));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, -1), Vector2(0, 0));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
    // Multiplying two Vector2 values works per component, 1 * 3 and 2 * 4; it is not a dot
    // product.
    EXPECT_EQ(Vector2(1, 2) * Vector2(3, 4), Vector2(3, 8));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(-Vector3(1, 2, 3) / 2.0f, Vector3(-0.5f, -1, -1.5f));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {4, 4, 4, 4}, 0.25f), Vector4(1, 1, 1, 1));
    EXPECT_EQ(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
    EXPECT_EQ(Vector4(0, 0, 3, 4).magnitude(), 5.0f);
}

TEST(VectorTest, SlerpTurnsDirectionAndLerpsLength)
{
    // From right (length 1) to forward (length 3): halfway is 45 degrees, length 2.
    Vector3 mid = Vector3::Slerp(Vector3::right(), Vector3::forward() * 3, 0.5f);
    // A plain Lerp would give (0.5, 0, 1.5), whose length is only about 1.58.
    EXPECT_TRUE(Near(mid, Vector3(1, 0, 1).normalized() * 2));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), 2), Vector3::forward()));
    // A factor of 2 doubles the quarter turn, going from right through forward to left.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right(), Vector3::forward(), 2), Vector3::left()));
    // Opposite vectors still pass through a perpendicular of the same length.
    Vector3 half = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
    // Many perpendiculars are equally valid here, so only the length and the right angle are
    // checked, not the direction.
    EXPECT_TRUE(Near(half.magnitude(), 1));
    EXPECT_TRUE(Near(Vector3::Dot(half, Vector3::forward()), 0));
}

TEST(VectorTest, RotateTowardsLimitsAngleAndLength)
{
    struct Case
    {
        Vector3 current, target;
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    const float s = std::sqrt(0.5f);
    // The turn limit is in radians, unlike Angle, which returns degrees. The magnitude limit caps
    // the change in length, not the length: from 1 towards 5 with a limit of 1 gives 2. A limit of
    // 10 radians exceeds the quarter turn needed, and the result stops at the target without
    // overshooting.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Mathf::PI / 4, 0, {s, 0, s}},
        {Vector3::forward(), Vector3::right(), 10, 0, Vector3::right()},
        {Vector3::forward(), Vector3::right() * 5, 10, 1, Vector3::right() * 2},
        {Vector3::forward() * 2, Vector3::right() * 5, 10, 100, Vector3::right() * 5},
        // Negative angles turn away, but stop at the opposite of the target.
        {Vector3::forward(), Vector3::right(), -Mathf::PI / 4, 0, {-s, 0, s}},
        {Vector3::forward(), Vector3::right(), -10, 0, Vector3::left()},
        // A zero vector just moves.
        {Vector3::zero(), Vector3::right() * 3, 1, 1, Vector3::right()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            Near(Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected))
            << c.current << " -> " << c.target << " by " << c.maxRadians << ", " << c.maxMagnitude;
}

TEST(VectorTest, BadIndexIsReportedAndReadsX)
{
    // Declared before the reads so that it can count their reports.
    mathtest::ReportCapture capture;
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_EQ(Vector2(5, 6)[-1], 5.0f);
    // Only v[3] and [-1] are out of range; the valid v[2] adds nothing to the count.
    EXPECT_EQ(capture.count(), 2);
    v[1] = 9;
    EXPECT_EQ(v.y, 9.0f);
}
