// Camera conversions between world, viewport and screen, for both projections. No GPU needed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace
{
using namespace engine;

// The tolerance applies to each axis by itself, not to the distance between the points, so a
// failure names the axis that is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraMath : public ::testing::Test
{
protected:
    // The screen size is static and one test changes it to 100 x 100, so each test starts again
    // from 450 x 800.
    void SetUp() override { Screen::SetCurrentSize(450, 800, false); }
    // Both the orthographic size and the field of view are set, whichever projection is in use, so
    // a test can switch or override one afterwards. Tests that loop over poses destroy the
    // camera's object themselves before making the next.
    Camera* Make(bool ortho, const Rect& rect, const Vector3& pos, const Vector3& euler)
    {
        GameObject* go = GameObject::Create("Cam");
        auto* c = go->AddComponent<Camera>();
        c->SetOrthographic(ortho);
        c->SetOrthographicSize(5);
        c->SetFieldOfView(60);
        c->SetRect(rect);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return c;
    }
    App app;
};

struct Pose
{
    bool ortho;
    Rect rect;
    Vector3 position;
    Vector3 euler;
};

// Each projection appears once with the full screen and once with a partial rectangle, the latter
// turned on all three axes, so an error in the offset or the rotation order cannot cancel out.
const Pose kPoses[] = {
    {true, Rect(0, 0, 1, 1), {0, 12, -8}, {55, 0, 0}}, // the battle's tilted view
    {true, Rect(0.25f, 0.1f, 0.5f, 0.4f), {3, 5, 2}, {30, 140, 10}},
    {false, Rect(0, 0, 1, 1), {0, 3, -10}, {10, 0, 0}},
    {false, Rect(0.6f, 0.05f, 0.35f, 0.3f), {-4, 7, 6}, {40, 200, -5}},
};

TEST_F(CameraMath, WorldScreenWorldRoundTrips)
{
    const Vector3 points[] = {{0, 0, 0}, {1.5f, 0.5f, 2}, {-2, 3, 1}, {0.3f, -1, -0.7f}};
    for (const Pose& pose : kPoses)
    {
        Camera* cam = Make(pose.ortho, pose.rect, pose.position, pose.euler);
        for (const Vector3& p : points)
        {
            // The z of a screen or viewport point is the distance in front of the camera, which is
            // what makes the way back unique. The second pose sees (-2, 3, 1) at about -1.1,
            // behind it, and the trip must still close.
            Vector3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f, pose.ortho ? "ortho world" : "persp world");
            Vector3 v = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(v), p, 2e-3f, "viewport world");
            ExpectNear(cam->ViewportToScreenPoint(v), s, 2e-3f, "viewport to screen");
            ExpectNear(cam->ScreenToViewportPoint(s), v, 1e-5f, "screen to viewport");
        }
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraMath, ScreenWorldScreenRoundTrips)
{
    const Vector3 screens[] = {{10, 20, 5}, {225, 400, 12.5f}, {440, 790, 30}, {300, 100, 0.5f}};
    for (const Pose& pose : kPoses)
    {
        Camera* cam = Make(pose.ortho, pose.rect, pose.position, pose.euler);
        // This starts from pixels, so the tolerance is in pixels too. Some points lie outside the
        // camera's own rectangle, such as (10, 20) for the last pose, whose view begins at x =
        // 270; the conversion must not clamp them.
        for (const Vector3& s : screens)
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f, "screen");
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraMath, ScreenPointToRayPassesThroughThePointSeenThere)
{
    const Vector3 points[] = {{0, 0, 0}, {1.5f, 0.5f, 2}, {-2, 3, 1}};
    for (const Pose& pose : kPoses)
    {
        Camera* cam = Make(pose.ortho, pose.rect, pose.position, pose.euler);
        int seen = 0;
        for (const Vector3& p : points)
        {
            if (cam->WorldToViewportPoint(p).z <= cam->nearClipPlane())
                continue; // behind the camera: no ray reaches it
            ++seen;
            Vector3 screen = cam->WorldToScreenPoint(p);
            Ray ray = cam->ScreenPointToRay(screen);
            // Read once for many points, the ray is the one the viewport point gives, bit for bit.
            Ray viaViewport = cam->ViewportPointToRay(cam->ScreenToViewportPoint(screen));
            for (int i = 0; i < 3; ++i)
            {
                // Exact equality is intended: both routes have to do the same arithmetic, so a
                // reordered calculation in either can fail here even if it is just as accurate.
                EXPECT_EQ(ray.origin[i], viaViewport.origin[i]);
                EXPECT_EQ(ray.direction[i], viaViewport.direction[i]);
            }
            Vector3 toP = p - ray.origin;
            // The dot product is the distance along the ray for a direction of unit length.
            // GetPoint then returns the nearest spot on the ray, which equals the point only if
            // the ray passes through it.
            float along = Vector3::Dot(toP, ray.direction);
            EXPECT_GT(along, 0) << "the point lies ahead of the ray";
            ExpectNear(ray.GetPoint(along), p, 3e-3f, "ray hits the point");
            // The ray starts on the near plane.
            EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane(), 1e-3f);
            if (pose.ortho)
                ExpectNear(ray.direction, cam->transform()->forward(), 1e-5f, "ortho rays are parallel");
        }
        // Guards against the skip above emptying the test: the second pose has one of the three
        // points behind it, so two is the least to expect.
        EXPECT_GE(seen, 2);
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraMath, KnownCornersOfBothProjections)
{
    // Orthographic, size 5 at 450 x 800: the view is 5 * 450 / 800 wide either side.
    Camera* ortho = Make(true, Rect(0, 0, 1, 1), {0, 0, 0}, {0, 0, 0});
    // This comes to 2.8125, the half height of 5 times the aspect 0.5625. Depth passes through
    // unchanged and does not affect x or y, hence the different z values below.
    const float halfW = 5.0f * 450 / 800;
    ExpectNear(ortho->WorldToScreenPoint({halfW, 5, 10}), {450, 800, 10}, 1e-3f, "top right");
    ExpectNear(ortho->WorldToScreenPoint({-halfW, -5, 3}), {0, 0, 3}, 1e-3f, "bottom left");
    ExpectNear(ortho->WorldToViewportPoint({0, 0, 7}), {0.5f, 0.5f, 7}, 1e-5f, "centre");
    DestroyImmediate(ortho->gameObject());

    // Perspective, 90 degrees on a square screen: at distance 10 the edge is 10 to the side.
    Screen::SetCurrentSize(100, 100, false);
    // Made after the resize so that its aspect is 1. At 90 degrees the half height at distance d
    // is d * tan(45) = d, so (0, -5, 5) falls exactly on the bottom edge.
    Camera* persp = Make(false, Rect(0, 0, 1, 1), {0, 0, 0}, {0, 0, 0});
    persp->SetFieldOfView(90);
    ExpectNear(persp->WorldToScreenPoint({10, 0, 10}), {100, 50, 10}, 1e-3f, "right edge");
    ExpectNear(persp->WorldToScreenPoint({0, -5, 5}), {50, 0, 5}, 1e-3f, "bottom edge");
    // Turned to look right (+x): +z is now to its left.
    persp->transform()->SetEulerAngles({0, 90, 0});
    // After the turn, distance is measured along x, so it is still 10, and z = 10 is a full half
    // width to the left: 50 - 50 = 0.
    ExpectNear(persp->WorldToScreenPoint({10, 0, 10}), {0, 50, 10}, 1e-3f, "turned");
}

TEST_F(CameraMath, ViewportRectSetsPixelRectAndAspect)
{
    Camera* cam = Make(false, Rect(0.5f, 0.25f, 0.5f, 0.5f), {0, 0, 0}, {0, 0, 0});
    // Fractions of 450 x 800: 0.5 * 450 = 225 across and 0.25 * 800 = 200 up. The aspect follows
    // from this rectangle, not from the whole screen.
    EXPECT_EQ(cam->pixelRect(), Rect(225, 200, 225, 400));
    EXPECT_FLOAT_EQ(cam->aspect(), 225.0f / 400.0f);
    EXPECT_EQ(cam->pixelWidth(), 225);
    // A rect reaching past the screen is clipped to it.
    cam->SetRect(Rect(0.8f, -0.5f, 1, 1));
    Rect r = cam->pixelRect();
    EXPECT_NEAR(r.x, 360, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 90, 1e-3f);
    EXPECT_NEAR(r.height, 400, 1e-3f);
}

TEST_F(CameraMath, MainIsTheFirstEnabledMainCameraAndAllCamerasSortByDepth)
{
    // Nothing has been made yet, and untagged cameras do not count as main later either, so the
    // tags below decide.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = Make(true, Rect(0, 0, 1, 1), {}, {});
    Camera* b = Make(true, Rect(0, 0, 1, 1), {}, {});
    Camera* c = Make(true, Rect(0, 0, 1, 1), {}, {});
    a->SetDepth(5);
    b->SetDepth(-1);
    c->SetDepth(5);
    // Lower depth comes first. The first and third cameras tie at 5 and must keep the order they
    // were made in, so the sort has to be stable.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
    b->gameObject()->SetTag("MainCamera");
    c->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // Disabling takes the camera out of both queries: main moves on to the next tagged one and the
    // count falls from 3 to 2.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), c);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}
} // namespace
