// Turning a showcase model by dragging across a UI area.
#include <gtest/gtest.h>

#include <string>

#include "core/widgets/input/QrixRotateByTouch.h"
#include "engine/math/Quaternion.h"
#include "touch_fixture.h"

namespace
{
using namespace engine;
using touchtest::MakeRect;

struct DragCase
{
    const char* name;
    Vector2 move;  // one drag event, pixels
    float degrees; // expected turn about the model's own up axis
};

class RotateByTouch : public touchtest::TouchWorld, public ::testing::WithParamInterface<DragCase>
{
protected:
    void SetUp() override
    {
        TouchWorld::SetUp();
        RectTransform* area = MakeRect("ShowArea", root(), Vector2::zero(), Vector2(300, 300));
        area->gameObject()->AddComponent<Image>();
        rotate = area->gameObject()->AddComponent<QrixRotateByTouch>();
        model = GameObject::Create("TankShow")->transform();
        // Tilted, so turning about the world's up would give a different pose.
        start = Quaternion::Euler(Vector3(20, 30, 0));
        model->SetRotation(start);
        rotate->rotateTarget = Ref<Transform>(model);
        Frame();
    }

    // Starts a drag with a vertical stroke, which turns nothing.
    void BeginDrag()
    {
        Down(centre);
        Move(centre + Vector2(0, 20));
    }

    QrixRotateByTouch* rotate = nullptr;
    Transform* model = nullptr;
    Quaternion start;
};

TEST_P(RotateByTouch, TurnsByHorizontalMovementTimesFrameTimeTimesSpeed)
{
    const DragCase& c = GetParam();
    BeginDrag();
    EXPECT_LT(Quaternion::Angle(model->rotation(), start), 1e-3f);
    Move(centre + Vector2(0, 20) + c.move); // 60 frames per second, speed 15
    Quaternion expected = start * Quaternion::AngleAxis(c.degrees, Vector3::up());
    EXPECT_LT(Quaternion::Angle(model->rotation(), expected), 1e-2f)
        << "turned " << Quaternion::Angle(model->rotation(), start) << " degrees";
    Up(centre + Vector2(0, 20) + c.move);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, RotateByTouch,
    ::testing::Values(DragCase{"RightTurnsLeft", {10, 0}, -2.5f}, DragCase{"LeftTurnsRight", {-10, 0}, 2.5f},
                      DragCase{"OnlyHorizontalCounts", {10, 35}, -2.5f}, DragCase{"Vertical", {0, -40}, 0},
                      DragCase{"Longer", {40, 0}, -10}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(RotateByTouch, SpeedScalesAndMissingTargetIsSkipped)
{
    rotate->_rotateSpeed = 30;
    BeginDrag();
    Move(centre + Vector2(10, 20));
    EXPECT_LT(Quaternion::Angle(model->rotation(), start * Quaternion::AngleAxis(-5, Vector3::up())), 1e-2f);
    rotate->rotateTarget = Ref<Transform>();
    Move(centre + Vector2(30, 20)); // no target: the drag goes on, nothing turns, nothing breaks
    Up(centre + Vector2(30, 20));
    EXPECT_LT(Quaternion::Angle(model->rotation(), start * Quaternion::AngleAxis(-5, Vector3::up())), 1e-2f);
}
} // namespace
