/*
 * Pins the conventions of Quaternion: which way each axis turns, the order in which Euler angles
 * apply, the ranges they read back in, and how the look, interpolation, stepping and from-to
 * functions treat degenerate input. Results are largely compared as rotations or by turning a
 * vector, because one rotation has two quaternions of opposite sign and many sets of Euler angles.
 * Comparing quaternions with == is kept for the identity fallbacks and for the test of equality
 * itself.
 */
#include "math_test_util.h"

#include <cmath>

using engine::Quaternion;
using engine::Vector3;
using mathtest::Near;
using mathtest::SameAngle;
using mathtest::SameRotation;

TEST(QuaternionTest, EulerAxesFollowTheLeftHandRule)
{
    struct Case
    {
        Vector3 euler, input, expected;
    };
    // Turning a vector exposes a wrong sign that a round trip through the angles could hide. In
    // the last row the pitch gives (0, -0.707, 0.707), and the yaw then swings the z part over to
    // x.
    const Case cases[] = {
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        // z first, then x, then y: roll turns up into left, pitch leaves left alone, yaw turns it forward.
        {{90, 90, 90}, Vector3::up(), Vector3::forward()},
        // Pitch (about x) before yaw (about y): the nose dips, then swings right.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{45, 90, 0}, Vector3::forward(), {std::sqrt(0.5f), -std::sqrt(0.5f), 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
            << "Euler" << c.euler << " * " << c.input;
}

TEST(QuaternionTest, EulerComposesYawPitchRollInThatOrder)
{
    // The rightmost factor applies first, so this reads as roll, then pitch, then yaw.
    Quaternion composed = Quaternion::AngleAxis(45, Vector3::up()) *
                          Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(60, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 45, 60), composed));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(Vector3(30, 45, 60)), composed));
    // Any other order is a different rotation, so the check above means something.
    Quaternion otherOrder = Quaternion::AngleAxis(60, Vector3::forward()) *
                            Quaternion::AngleAxis(30, Vector3::right()) *
                            Quaternion::AngleAxis(45, Vector3::up());
    EXPECT_GT(Quaternion::Angle(Quaternion::Euler(30, 45, 60), otherOrder), 1.0f);
}

TEST(QuaternionTest, EulerAnglesRoundTrip)
{
    struct Case
    {
        Vector3 in, out;
    };
    // Angles come back in the range 0 to 360, so -30 reads as 330. In the last row the pitch is at
    // the pole, where the yaw of 30 less the roll of 40 gives -10, read as 350 with no roll.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 200, 300}, {10, 200, 300}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 720.5f, 0}, {0, 0.5f, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        // Pitch past 90 is expressed the other way round: x back in range, yaw and roll flipped.
        {{120, 0, 0}, {60, 180, 180}},
        {{90, 30, 40}, {90, 350, 0}},
    };
    for (const Case& c : cases)
    {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // SameAngle accepts 0 and 360 as equal here; the sweep in the next test checks the range
        // itself.
        EXPECT_TRUE(SameAngle(e.x, c.out.x, 0.01f) && SameAngle(e.y, c.out.y, 0.01f) &&
                    SameAngle(e.z, c.out.z, 0.01f))
            << "Euler" << c.in << ".eulerAngles() = " << e << ", expected " << c.out;
    }

    // At the poles the roll folds into the yaw, so a pitch of exactly +-90 always reads back with roll 0:
    // +90 keeps yaw - roll, -90 keeps yaw + roll.
    for (float x : {90.0f, -90.0f})
        for (float y : {-150.0f, -60.0f, 0.0f, 30.0f, 120.0f})
            for (float z : {-150.0f, -90.0f, 0.0f, 40.0f, 180.0f})
            {
                Vector3 e = Quaternion::Euler(x, y, z).eulerAngles();
                // With the nose straight up or down, yaw and roll turn about the same line and
                // cannot be told apart. For yaw 30 and roll 40 this expects -10 at +90 and 70 at
                // -90.
                float yaw = x > 0 ? y - z : y + z;
                // The roll is compared exactly, since a small leftover would mean it had not been
                // folded fully into the yaw.
                EXPECT_TRUE(SameAngle(e.x, x, 0.01f) && SameAngle(e.y, yaw, 0.01f) && e.z == 0.0f)
                    << "Euler(" << x << ", " << y << ", " << z << ").eulerAngles() = " << e;
            }
}

TEST(QuaternionTest, EulerAnglesStayInRangeAndRebuildTheRotation)
{
    // A sweep that includes the poles and the angles next to them.
    const float pitches[] = {-180,   -135, -90.01f, -90,     -89.99f, -45,     0,
                             0.001f, 45,   89.9f,   89.999f, 90,      90.001f, 135};
    const float yaws[] = {-170, -90, 0, 33, 90, 179.9f, 270};
    const float rolls[] = {-120, 0, 15, 90, 200};
    for (float x : pitches)
        for (float y : yaws)
            for (float z : rolls)
            {
                // The sweep makes 14 * 7 * 5 = 490 rotations. The ASSERT forms end the test at the
                // first bad one instead of reporting hundreds.
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i)
                {
                    ASSERT_GE(e[i], 0.0f) << "Euler(" << x << ", " << y << ", " << z << ") -> " << e;
                    // The upper limit is exclusive. Adding 360 to a tiny negative angle can round
                    // to exactly 360.0f, which has to be brought back to 0.
                    ASSERT_LT(e[i], 360.0f) << "Euler(" << x << ", " << y << ", " << z << ") -> " << e;
                }
                // Pitch stays within 90 degrees of level, where negative pitches appear as 270 to
                // 360. Anything beyond is expressed through yaw and roll.
                ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
                // Compares the rebuilt rotation because the angles may differ from the input, as
                // with pitches beyond 90.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.01f))
                    << "Euler(" << x << ", " << y << ", " << z << ") -> " << e;
            }
    // Next to the pole the angles themselves survive, not just the rotation.
    Vector3 e = Quaternion::Euler(89.9f, 30, 40).eulerAngles();
    // Yaw and roll get a wider tolerance than pitch, because their axes nearly line up here and
    // small errors shift angle from one to the other.
    EXPECT_TRUE(SameAngle(e.x, 89.9f, 0.01f) && SameAngle(e.y, 30, 0.1f) && SameAngle(e.z, 40, 0.1f)) << e;

    Quaternion q;
    q.SetEulerAngles({10, 20, 30});
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(10, 20, 30)));
}

TEST(QuaternionTest, LookRotation)
{
    struct Case
    {
        Vector3 forward, up, expectedEuler;
    };
    // The up vector settles the roll. Forward with up set to right needs a roll of -90, because
    // +90 would turn up into left.
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), {0, 0, 0}},
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {Vector3::left(), Vector3::up(), {0, -90, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {{1, 0, 1}, Vector3::up(), {0, 45, 0}},
        {Vector3::right() * 7, Vector3::up() * 3, {0, 90, 0}}, // lengths do not matter
        {{0, -1, 1}, Vector3::up(), {45, 0, 0}},               // looking down is positive pitch
        {Vector3::forward(), Vector3::right(), {0, 0, -90}},
        // Up parallel to forward: the shortest turn from forward.
        {Vector3::down(), Vector3::up(), {90, 0, 0}},
        {Vector3::up(), Vector3::up(), {-90, 0, 0}},
        // No direction at all: identity.
        {Vector3::zero(), Vector3::up(), {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            SameRotation(Quaternion::LookRotation(c.forward, c.up), Quaternion::Euler(c.expectedEuler)))
            << "LookRotation(" << c.forward << ", " << c.up << ")";

    // The default up is world up.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    // In general: forward maps onto the direction and up stays on up's side, perpendicular to it.
    Vector3 dir(0.3f, -0.5f, 0.8f), up(0.2f, 1, 0.1f);
    // The two vectors are not perpendicular on purpose, so up cannot be matched exactly and has to
    // be tilted.
    Quaternion q = Quaternion::LookRotation(dir, up);
    EXPECT_TRUE(Near(q * Vector3::forward(), dir.normalized()));
    EXPECT_TRUE(Near(Vector3::Dot(q * Vector3::up(), dir), 0));
    // A right axis perpendicular to both dir and up still leaves two choices half a turn apart.
    // The sign picks the upright one.
    EXPECT_GT(Vector3::Dot(q * Vector3::up(), up), 0.0f);
    EXPECT_TRUE(Near(Vector3::Dot(q * Vector3::right(), up), 0));
}

TEST(QuaternionTest, SlerpAndLerp)
{
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Slerp turns at a constant rate, so a quarter of the way to 90 is 22.5 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    // Without the clamp t = 2 carries on past the target by another 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
    // The short way round even when the quaternions have opposite signs.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // The dot product of a and negB is negative. Unless one end is negated first, the halfway
    // point would lie at -135 degrees instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // The two headings are 20 degrees apart across zero, so the middle is 0 and not 180.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                     Quaternion::identity()));
    // Results are unit length.
    EXPECT_TRUE(
        Near(std::sqrt(Quaternion::Dot(Quaternion::Slerp(a, b, 0.3f), Quaternion::Slerp(a, b, 0.3f))), 1));

    // Lerp agrees with Slerp at the midpoint and is normalized.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Lerp clamps t as well, so 3 ends on b.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 3), b));
}

TEST(QuaternionTest, AngleAndRotateTowards)
{
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Near(Quaternion::Angle(Quaternion::identity(), b), 90));
    // Both signs describe the same rotation, so the angle between them is zero.
    EXPECT_TRUE(Near(Quaternion::Angle(b, Quaternion(-b.x, -b.y, -b.z, -b.w)), 0));
    // For 0.05 degrees the dot product is only about 1e-7 short of 1, close to the resolution of a
    // float. Taking the arc cosine of a float dot product would miss this tolerance.
    EXPECT_TRUE(
        Near(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.05f, 0)), 0.05f, 1e-4f));
    EXPECT_TRUE(Near(Quaternion::Angle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 200)), 170));

    struct Case
    {
        float maxDegrees;
        Quaternion expected;
    };
    // Steps beyond the 90 degrees available stop on the target. Negative steps turn away from it,
    // and -1000 is held at -90, because that point is already half a turn from the target.
    const Case cases[] = {
        {30, Quaternion::Euler(0, 30, 0)},
        {90, b},
        {200, b},
        {0, Quaternion::identity()},
        {-30, Quaternion::Euler(0, -30, 0)},
        {-1000, Quaternion::Euler(0, -90, 0)}, // stops opposite the target
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            SameRotation(Quaternion::RotateTowards(Quaternion::identity(), b, c.maxDegrees), c.expected))
            << "maxDegreesDelta " << c.maxDegrees;
    // Start and target are equal, so the angle between them is zero and must not be used as a
    // divisor.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(b, b, 5), b));
}

TEST(QuaternionTest, FromToRotation)
{
    struct Case
    {
        Vector3 from, to;
    };
    // Opposite vectors have many equally short turns, since any perpendicular axis works. The loop
    // therefore checks where the vector lands and how large the turn is, not one particular
    // quaternion.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right()},
        {Vector3::up(), Vector3::forward() * 4},
        {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::forward(), Vector3::back()},
        {Vector3::up(), Vector3::down()},
        {Vector3::right(), Vector3::right()},
    };
    for (const Case& c : cases)
    {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // Landing on the target is not enough: an extra twist about the target direction would
        // pass that check but make the total turn larger.
        EXPECT_TRUE(Near(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 1e-3f))
            << "not the shortest turn: " << c.from << " -> " << c.to;
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()),
                             Quaternion::Euler(0, 90, 0)));
    // A zero vector has no direction to turn from, so the result is identity.
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::right()), Quaternion::identity()));
}

TEST(QuaternionTest, AngleAxisInverseAndProducts)
{
    // The axis is not unit length on purpose. AngleAxis has to normalize it, or the result would
    // not be a pure 30 degree turn.
    Quaternion q = Quaternion::AngleAxis(30, {1, 2, 3});
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_TRUE(Near(angle, 30));
    EXPECT_TRUE(Near(axis, Vector3(1, 2, 3).normalized()));
    // Identity has no axis of its own, so right is reported by convention. The variables still
    // hold the previous result, which shows that both outputs are written.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right());
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());

    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 50, 5);
    Vector3 p(1, -2, 3);
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::identity()));
    // The inverse goes on the left because it must undo the turn already applied to p.
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * p), p));
    // The right-hand factor applies first.
    EXPECT_TRUE(Near((a * b) * p, a * (b * p)));
    EXPECT_TRUE(Near(Quaternion::identity() * p, p));
    // Rotation keeps lengths.
    EXPECT_TRUE(Near((a * p).magnitude(), p.magnitude()));

    EXPECT_TRUE(Near(Quaternion(0, 0, 0, 2).normalized().w, 1));
    // A zero quaternion cannot be scaled to unit length, so it falls back to identity instead of
    // producing NaNs.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(QuaternionTest, EqualityComparesByDot)
{
    Quaternion a = Quaternion::Euler(10, 20, 30);
    // Equality has a tolerance: 0.0001 degrees must pass, while a full degree, where the dot
    // product is about 0.99996, must not.
    EXPECT_EQ(a, Quaternion::Euler(10, 20, 30.0001f));
    EXPECT_NE(a, Quaternion::Euler(10, 20, 31));
    // The same rotation with the opposite sign is not ==: == compares components.
    EXPECT_NE(a, Quaternion(-a.x, -a.y, -a.z, -a.w));
    EXPECT_TRUE(SameRotation(a, Quaternion(-a.x, -a.y, -a.z, -a.w)));
    // The default constructor and the comparison both have to stay constexpr for this to compile.
    static_assert(Quaternion() == Quaternion::identity());
}
