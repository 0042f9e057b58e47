// The on-screen stick: handle clamping, the deflection it reports, the dead zone, and the stick driven
// by its owner from real touches through a camera canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/widgets/input/JoystickController.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "touch_fixture.h"

namespace
{
using namespace engine;
using touchtest::ExpectNear;
using touchtest::MakeRect;

struct Report
{
    JoystickController* stick;
    Vector2 coordinates;
};

// A 200 x 200 stick whose base starts with a corner pivot and whose knob starts on another panel,
// both centred on the screen; the first frame tidies them up.
class Stick : public touchtest::TouchWorld
{
protected:
    void SetUp() override
    {
        TouchWorld::SetUp();
        base = MakeRect("Stick", root(), Vector2::zero(), Vector2(200, 200), Vector2(0, 0));
        base->gameObject()->AddComponent<Image>();
        RectTransform* panel = MakeRect("Panel", root(), Vector2(50, 0), Vector2(400, 600));
        knob = MakeRect("Handle", panel, Vector2(-50, 0), Vector2(60, 60));
        knobImage = knob->gameObject()->AddComponent<Image>();
        joy = base->gameObject()->AddComponent<JoystickController>();
        joy->handle = Ref<RectTransform>(knob);
        joy->OnJoystickMovement.Add([this](JoystickController* s, Vector2 c) { reports.push_back({s, c}); });
        Frame();
    }

    RectTransform* base = nullptr;
    RectTransform* knob = nullptr;
    Image* knobImage = nullptr;
    JoystickController* joy = nullptr;
    std::vector<Report> reports;
};

TEST_F(Stick, FirstFrameCentresThePivotAndAdoptsTheHandle)
{
    EXPECT_EQ(base->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(knob->parent(), base);
    // Kept where it was on screen, which is now the stick's centre.
    ExpectNear(Vector2(knob->position()), centre);
    ExpectNear(knob->anchoredPosition(), Vector2::zero());
    EXPECT_TRUE(joy->returnHandle());
    EXPECT_FALSE(joy->IsDragging());
}

struct DeflectionCase
{
    const char* name;
    Vector2 finger; // pixels from the stick's centre
    float minMoveValue;
    float baseScale;
    Vector2 handle;
    Vector2 coordinates;
    bool reported;
};

class Deflection : public Stick, public ::testing::WithParamInterface<DeflectionCase>
{
};

TEST_P(Deflection, HandleIsClampedAndCoordinatesFollow)
{
    const DeflectionCase& c = GetParam();
    joy->minMoveValue = c.minMoveValue;
    base->SetLocalScale(Vector3(c.baseScale, c.baseScale, 1));
    Vector2 finger = centre + c.finger;
    Vector2 returned = joy->UpdateHandler(Vector3(finger.x, finger.y, 0), nullptr);
    ExpectNear(returned, c.handle);
    ExpectNear(knob->anchoredPosition(), c.handle);
    ExpectNear(joy->Coordinates(), c.coordinates);
    EXPECT_NEAR(joy->MoveValue(), c.coordinates.magnitude(), 1e-4f);
    EXPECT_EQ(joy->IsMoved(), c.reported);
    if (c.reported)
    {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].stick, joy);
        ExpectNear(reports[0].coordinates, c.coordinates);
    }
    else
    {
        EXPECT_TRUE(reports.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, Deflection,
    ::testing::Values(DeflectionCase{"HalfWay", {25, 0}, 0, 1, {25, 0}, {0.5f, 0}, true},
                      DeflectionCase{"FarAboveClampsToTheRim", {0, 200}, 0, 1, {0, 50}, {0, 1}, true},
                      DeflectionCase{
                          "FarDiagonalKeepsDirection", {-120, -160}, 0, 1, {-30, -40}, {-0.6f, -0.8f}, true},
                      DeflectionCase{"OnTheRim", {30, 40}, 0, 1, {30, 40}, {0.6f, 0.8f}, true},
                      DeflectionCase{"CentreWithoutDeadZone", {0, 0}, 0, 1, {0, 0}, {0, 0}, true},
                      DeflectionCase{"InsideDeadZone", {5, 0}, 0.2f, 1, {5, 0}, {0.1f, 0}, false},
                      DeflectionCase{"AtDeadZoneEdge", {0, -10}, 0.2f, 1, {0, -10}, {0, -0.2f}, true},
                      // The radius is in the base's own units: doubled base, half the pixels.
                      DeflectionCase{"ScaledBaseUsesLocalUnits", {50, 0}, 0, 2, {25, 0}, {0.5f, 0}, true},
                      DeflectionCase{"ScaledBaseClamps", {150, 0}, 0, 2, {50, 0}, {1, 0}, true}),
    [](const ::testing::TestParamInfo<DeflectionCase>& info) { return std::string(info.param.name); });

TEST_F(Stick, UnconvertiblePointLeavesTheHandleButStillClampsAndReports)
{
    // Sits in front of the canvas plane looking away from it: no screen ray meets the plane.
    GameObject* camGo = GameObject::Create("AwayCamera");
    auto* away = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition(Vector3(200, 300, 50));

    knob->SetAnchoredPosition(Vector2(20, 0));
    ExpectNear(joy->UpdateHandler(Vector3(380, 300, 0), away), Vector2(20, 0));
    ASSERT_EQ(reports.size(), 1u);
    ExpectNear(reports[0].coordinates, Vector2(0.4f, 0));

    knob->SetAnchoredPosition(Vector2(0, -80)); // put out of reach by someone else
    ExpectNear(joy->UpdateHandler(Vector3(380, 300, 0), away), Vector2(0, -50));
    ASSERT_EQ(reports.size(), 2u);
    ExpectNear(reports[1].coordinates, Vector2(0, -1));
}

TEST_F(Stick, WithoutHandleReportsNothing)
{
    joy->handle = Ref<RectTransform>();
    EXPECT_EQ(joy->UpdateHandler(Vector3(260, 300, 0), nullptr), Vector2::zero());
    EXPECT_EQ(joy->Coordinates(), Vector2::zero());
    EXPECT_TRUE(reports.empty());
    joy->Reset(); // nothing to restore, no crash
    EXPECT_TRUE(joy->returnHandle());
}

TEST_F(Stick, PointerEventsOnlyMarkThePressAndNeverMoveTheHandle)
{
    // A finger outside the stick's area never reaches it.
    Tap(Vector2(20, 20));
    EXPECT_TRUE(joy->returnHandle());

    Down(centre + Vector2(60, 0));
    EXPECT_FALSE(joy->returnHandle());
    Move(centre + Vector2(90, 40)); // a drag on the stick
    Move(centre + Vector2(150, 40));
    Up(centre + Vector2(150, 40));
    // The owner drives the handle; the stick's own handlers leave it and report nothing.
    ExpectNear(knob->anchoredPosition(), Vector2::zero());
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(joy->returnHandle());
    EXPECT_FALSE(joy->IsDragging());

    // The press look comes off with Reset.
    knobImage->SetColor(Color(1, 0, 0, 1));
    knob->SetLocalScale(Vector3(1.3f, 1.3f, 1));
    joy->Reset();
    EXPECT_EQ(knobImage->color(), Color::white());
    EXPECT_EQ(knob->localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(joy->returnHandle());
    EXPECT_FALSE(joy->IsDragging());
}

// The battle manager's side of the contract: the stick jumps to where the finger lands, its handle is
// centred, and every frame the finger is down the handle follows it.
class StickPilot : public Behaviour
{
public:
    JoystickController* joy = nullptr;
    Camera* uiCamera = nullptr;
    bool fingerDown = false;

    void Update() override
    {
        if (Input::touchCount() == 0)
            return;
        Touch t = Input::GetTouch(0);
        Vector3 screen(t.position.x, t.position.y, 0);
        if (t.phase == TouchPhase::Began)
        {
            auto* stick = static_cast<RectTransform*>(joy->transform());
            auto* parent = static_cast<RectTransform*>(stick->parent());
            Vector2 local;
            if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, t.position, uiCamera,
                                                                          local))
                return;
            fingerDown = true;
            stick->SetAsLastSibling();
            stick->SetLocalPosition(Vector3(local.x, local.y, 0));
            joy->handle->SetAnchoredPosition(Vector2::zero());
            joy->UpdateHandler(screen, uiCamera);
        }
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
        {
            fingerDown = false;
        }
        else if (fingerDown)
        {
            joy->UpdateHandler(screen, uiCamera);
        }
    }
};

class FloatingStick : public Stick
{
protected:
    void SetUp() override
    {
        Stick::SetUp();
        // The HUD: a camera canvas at 2 pixels per unit, so the radius of 50 units is 100 pixels.
        GameObject* camGo = GameObject::Create("UICamera");
        cam = camGo->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(6);
        camGo->transform()->SetPosition(Vector3(0, 0, -50));
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(20);
        canvas->SetScaleFactor(2);
        Canvas::ForceUpdateCanvases();
        joy->minMoveValue = 0.1f;
        pilot = GameObject::Create("Manager")->AddComponent<StickPilot>();
        pilot->joy = joy;
        pilot->uiCamera = cam;
    }

    Camera* cam = nullptr;
    StickPilot* pilot = nullptr;
};

TEST_F(FloatingStick, FollowsTheFingerAndStartsAtRestOnEveryTouch)
{
    const Vector2 landing(100, 150);
    Down(landing);
    ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, base->position()), landing, 0.05f);
    EXPECT_EQ(joy->Coordinates(), Vector2::zero());
    EXPECT_TRUE(reports.empty()); // a resting stick is inside the dead zone

    Move(landing + Vector2(50, 0)); // 25 units
    ASSERT_EQ(reports.size(), 1u);
    ExpectNear(reports[0].coordinates, Vector2(0.5f, 0));

    Move(landing + Vector2(0, 300)); // 150 units: held at the rim
    ASSERT_EQ(reports.size(), 2u);
    ExpectNear(reports[1].coordinates, Vector2(0, 1));
    ExpectNear(knob->anchoredPosition(), Vector2(0, 50), 0.01f);
    ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, knob->position()), landing + Vector2(0, 100),
               0.05f);

    Up(landing + Vector2(0, 300));
    Frame();
    EXPECT_EQ(reports.size(), 2u); // nothing steers once the finger is up

    // The next touch lands elsewhere; the stick starts there at rest.
    const Vector2 second(300, 400);
    Down(second);
    ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, base->position()), second, 0.05f);
    EXPECT_EQ(joy->Coordinates(), Vector2::zero());
    EXPECT_EQ(joy->MoveValue(), 0);
    EXPECT_FALSE(joy->IsMoved());
    EXPECT_EQ(reports.size(), 2u);
    Move(second + Vector2(-30, -40)); // 25 units down-left
    ASSERT_EQ(reports.size(), 3u);
    ExpectNear(reports[2].coordinates, Vector2(-0.3f, -0.4f));
    Up(second + Vector2(-30, -40));
}
} // namespace
