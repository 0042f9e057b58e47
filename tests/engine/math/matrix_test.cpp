/*
 * Checks Matrix4x4 from element layout through TRS building, inversion and extraction of the parts
 * to projection, camera and look-at matrices. One table of placements feeds both the round-trip
 * and the extraction test, so a new entry has to satisfy both. Expected values are either worked
 * out by hand from the geometry or computed with Quaternion and Vector3, so a fault in those types
 * can surface here as well.
 */
#include "math_test_util.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;
using mathtest::SameRotation;

namespace
{
// Stops at the first element that is off but prints the whole matrix, as the pattern of wrong
// entries tells more than one number.
testing::AssertionResult NearIdentity(const Matrix4x4& m, float tol = 1e-4f)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            float expected = row == col ? 1.0f : 0.0f;
            if (std::fabs(m(row, col) - expected) > tol)
                return testing::AssertionFailure() << "not identity:\n" << m;
        }
    return testing::AssertionSuccess();
}

struct Placement
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The entries range from no change at all to strongly uneven scales. The mirrored one has a
// negative determinant, which a rotation alone cannot produce.
const Placement kPlacements[] = {
    {{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-5, 0.5f, 12}, Quaternion::Euler(30, 45, 60), {2, 3, 0.5f}},
    {{20, -20, 7}, Quaternion::Euler(-80, 170, 10), {0.05f, 4, 4}},
    {{0, 1, 0}, Quaternion::Euler(10, 20, 30), {-1, 2, 1}}, // mirrored
};
} // namespace

TEST(MatrixTest, LayoutIsColumnMajor)
{
    // Identity rotation and unit scale leave the position as the one thing to find. Column 3
    // starts at m[12], and t(row, column) reaches the same elements, so t(0, 3) is m[12].
    Matrix4x4 t = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 1, 1});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));

    Matrix4x4 m = Matrix4x4::zero();
    m.SetColumn(1, {1, 2, 3, 4});
    // The column write put 4 into element (3, 1), which this row shares and replaces with 6.
    m.SetRow(3, {5, 6, 7, 8});
    EXPECT_EQ(m(0, 1), 1.0f);
    EXPECT_EQ(m(3, 1), 6.0f); // the row write wins
    EXPECT_EQ(m(3, 3), 8.0f);
    EXPECT_EQ(m.transpose()(1, 0), 1.0f);
    EXPECT_TRUE(Matrix4x4().isIdentity());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
}

TEST(MatrixTest, TrsAndInverseRoundTripPoints)
{
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3, 4, 2.5f}, {10, -10, 10}};
    for (const Placement& pl : kPlacements)
    {
        Matrix4x4 m = Matrix4x4::TRS(pl.position, pl.rotation, pl.scale);
        Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(NearIdentity(m * inv)) << "TRS " << pl.position << pl.rotation << pl.scale;
        EXPECT_TRUE(NearIdentity(inv * m)) << "TRS " << pl.position << pl.rotation << pl.scale;
        // Rotation has determinant 1 and translation adds nothing, which leaves the product of the
        // scales: 2 * 3 * 0.5 = 3, or -2 for the mirrored entry.
        EXPECT_TRUE(Near(m.determinant(), pl.scale.x * pl.scale.y * pl.scale.z, 1e-3f));
        for (const Vector3& p : points)
        {
            Vector3 world = m.MultiplyPoint3x4(p);
            // Scale, then rotate, then move.
            EXPECT_TRUE(Near(world, pl.position + pl.rotation * Vector3::Scale(pl.scale, p), 1e-3f));
            // MultiplyPoint also divides by w. A TRS matrix keeps w at 1, so both forms must
            // agree.
            EXPECT_TRUE(Near(m.MultiplyPoint(p), world, 1e-3f));
            // Undoing a scale of 0.05 multiplies by 20 and magnifies rounding errors, hence the
            // wider tolerance.
            EXPECT_TRUE(Near(inv.MultiplyPoint3x4(world), p, 1e-3f));
            EXPECT_TRUE(Near(m.MultiplyVector(p), pl.rotation * Vector3::Scale(pl.scale, p), 1e-3f));
        }
    }
}

TEST(MatrixTest, InverseOfGeneralAndSingularMatrices)
{
    // The arguments are columns, so the bottom row is 3, -1, 2, 6 and not 0, 0, 0, 1. An inverse
    // that assumes an affine matrix would fail here.
    Matrix4x4 a({2, 0, 1, 3}, {1, 3, 0, -1}, {0, 1, 4, 2}, {5, -2, 1, 6});
    EXPECT_TRUE(NearIdentity(a * a.inverse()));
    EXPECT_TRUE(NearIdentity(a.inverse() * a));
    EXPECT_TRUE(Near(a.transpose().determinant(), a.determinant(), 1e-3f));
    // Two equal columns: no inverse, zero rather than NaNs.
    Matrix4x4 singular({1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1});
    EXPECT_EQ(singular.determinant(), 0.0f);
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero());
}

TEST(MatrixTest, ExtractsRotationAndScale)
{
    for (const Placement& pl : kPlacements)
    {
        Matrix4x4 m = Matrix4x4::TRS(pl.position, pl.rotation, pl.scale);
        EXPECT_TRUE(Near(m.GetPosition(), pl.position));
        // The same mirrored matrix could be built with the minus sign on y and another rotation.
        // This check pins the sign to x, which the rotation check after it depends on.
        EXPECT_TRUE(Near(m.lossyScale(), pl.scale, 1e-4f)) << pl.scale;
        EXPECT_TRUE(SameRotation(m.rotation(), pl.rotation, 0.01f)) << pl.scale;
    }
}

TEST(MatrixTest, ProductsApplyTheRightFactorFirst)
{
    Quaternion q = Quaternion::Euler(0, 90, 0);
    // Forward is turned to (1, 0, 0) and then moved by 10, giving 11 on x.
    Matrix4x4 tr = Matrix4x4::Translate({10, 0, 0}) * Matrix4x4::Rotate(q);
    EXPECT_TRUE(Near(tr.MultiplyPoint3x4(Vector3::forward()), Vector3(11, 0, 0)));
    // Here the move comes first: (10, 0, 1) is turned about the origin, sending x to -z and z to
    // x.
    Matrix4x4 rt = Matrix4x4::Rotate(q) * Matrix4x4::Translate({10, 0, 0});
    EXPECT_TRUE(Near(rt.MultiplyPoint3x4(Vector3::forward()), Vector3(1, 0, -10)));
    EXPECT_TRUE(Near(Matrix4x4::Scale({2, 3, 4}).MultiplyPoint3x4({1, 1, 1}), Vector3(2, 3, 4)));

    // Directions (w = 0) ignore translation; points (w = 1) do not.
    Vector4 dir = tr * Vector4(0, 0, 1, 0);
    Vector4 pt = tr * Vector4(0, 0, 1, 1);
    EXPECT_TRUE(Near(Vector3(dir), Vector3(1, 0, 0)));
    EXPECT_EQ(dir.w, 0.0f);
    EXPECT_TRUE(Near(Vector3(pt), Vector3(11, 0, 0)));
}

TEST(MatrixTest, PerspectiveMapsTheFrustumToGlClipSpace)
{
    // 90 degrees vertical, twice as wide as high, near 1, far 101; view space looks down -z.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 101);
    struct Case
    {
        Vector3 view, ndc;
    };
    // At depth 10 the view is 10 high and 20 wide from its centre, so (-20, -10) is a corner. Its
    // depth is (1.02 * 10 - 2.02) / 10 = 0.818, as depth is not linear here. At depth 101 the half
    // width is 202, which puts x = 101 at 0.5.
    const Case cases[] = {
        {{0, 0, -1}, {0, 0, -1}},  // centre of the near plane
        {{0, 0, -101}, {0, 0, 1}}, // centre of the far plane
        {{2, 1, -1}, {1, 1, -1}},  // top-right corner of the near plane
        {{-20, -10, -10}, {-1, -1, 0.818f}},
        {{101, 0, -101}, {0.5f, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-3f)) << "view point " << c.view;
    // The last row makes w equal to -z, the distance in front of the camera, and that is what the
    // divide uses.
    EXPECT_EQ(p(3, 2), -1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
}

TEST(MatrixTest, OrthoMapsTheBoxToGlClipSpace)
{
    // Depth is linear in this projection, so the midpoint of 0.1 and 100, 50.05, maps to 0.
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 100);
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -0.1f}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, -100}), {-1, -1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -50.05f}), {0, 0, 0}));
}

TEST(MatrixTest, WorldToCameraFlipsTheForwardAxis)
{
    // A camera turned to look along world +x: its right is world -z, its up is world up.
    Matrix4x4 view = Matrix4x4::WorldToCameraMatrix({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(view.MultiplyPoint({5, 0, 0}), {0, 0, -5}));
    EXPECT_TRUE(Near(view.MultiplyPoint({5, 1, 0}), {0, 1, -5}));
    EXPECT_TRUE(Near(view.MultiplyPoint({5, 0, -1}), {1, 0, -5}));

    // Through the projection: a point in front of the camera lands in the middle of the screen.
    Matrix4x4 vp = Matrix4x4::Perspective(60, 1, 0.3f, 1000) *
                   Matrix4x4::WorldToCameraMatrix({0, 10, -10}, Quaternion::Euler(45, 0, 0));
    // From (0, 10, -10) a pitch of 45 degrees down aims straight at the origin. It is about 14.1
    // units away, between the near and far planes, so its depth must fall inside the range.
    Vector3 ndc = vp.MultiplyPoint({0, 0, 0});
    EXPECT_TRUE(Near(ndc.x, 0) && Near(ndc.y, 0)) << ndc;
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // A point behind the camera ends up outside the depth range after the divide.
    EXPECT_FALSE(std::fabs(vp.MultiplyPoint({0, 20, -20}).z) < 1.0f);
}

TEST(MatrixTest, LookAtPlacesAnObjectFacingTheTarget)
{
    Matrix4x4 m = Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10}, Vector3::up());
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), Vector3::forward()));
    // Unlike the camera matrix, this one maps local to world and keeps +z as forward, so five
    // units ahead land on the target.
    Matrix4x4 side = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0}, Vector3::up());
    EXPECT_TRUE(SameRotation(side.rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(side.MultiplyPoint3x4(Vector3::forward() * 5), {5, 0, 0}));
}
