/*
 * Checks how InputUtil decides whether a pointer is over the UI. Simulated touches and mouse moves
 * go through real app frames, and then the general queries or the one for a single canvas are
 * asked. The answers depend on an EventSystem, on a raycaster and a graphic under the point, and
 * on the static isOnUI flag, which overrides the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/services/utils/InputUtil.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace
{
// A 400 x 600 screen with one button-sized image in the middle of an overlay canvas.
class InputUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is static and forces a true answer, so it is cleared before and after each
        // test; left set, it would turn the false checks of later tests around.
        InputUtil::isOnUI = false;
        Input::Install();
        Screen::SetResolution(400, 600, false);
        canvas = MakeCanvas("Canvas");
        GameObject* button = GameObject::CreateWith<RectTransform>("Button", canvas->transform());
        // The button stays at the canvas centre, (200, 300), and reaches 50 units each way. The
        // point onButton is its middle, while offButton at (20, 20) is far outside.
        static_cast<RectTransform*>(button->transform())->SetSizeDelta(Vector2(100, 100));
        button->AddComponent<Image>();
    }
    void TearDown() override { InputUtil::isOnUI = false; }

    Canvas* MakeCanvas(const std::string& name)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // Added only by tests that need it, so that one test can cover a scene without an event
    // system.
    void AddEventSystem() { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }
    void Frame() { app.Step(1.0f / 60.0f); }
    void Touch(TouchPhase phase, const Vector2& p)
    {
        // The simulated touch is followed by a frame so that the input state is up to date when a
        // test asks. Every touch uses the same finger id.
        Input::SimulateTouch(1, phase, p);
        Frame();
    }

    // Members are constructed before SetUp runs, so the app already exists when SetUp creates game
    // objects.
    App app;
    Canvas* canvas = nullptr;
    const Vector2 onButton{200, 300};
    const Vector2 offButton{20, 20};
};

TEST_F(InputUtilTest, NoEventSystemMeansNoUiUnlessForced)
{
    // The touch is right on the button, so a false answer can only come from the missing event
    // system.
    Touch(TouchPhase::Began, onButton);
    EXPECT_FALSE(InputUtil::IsPointerOverUI());
    EXPECT_FALSE(InputUtil::CheckMouseOnUI());
    EXPECT_FALSE(InputUtil::IsPointerOverUI(canvas, onButton));
    InputUtil::isOnUI = true;
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    // Forced mode wins even for a point off the button and with no event system.
    EXPECT_TRUE(InputUtil::IsPointerOverUI(canvas, offButton));
}

TEST_F(InputUtilTest, TouchStartAndEndOverTheUi)
{
    AddEventSystem();
    struct Case
    {
        Vector2 at;
        bool onUi;
    };
    for (const Case& c : {Case{onButton, true}, Case{offButton, false}})
    {
        // The battle asks when a touch starts and when it ends.
        Touch(TouchPhase::Began, c.at);
        EXPECT_EQ(InputUtil::CheckMouseOnUI(), c.onUi) << "began at " << c.at;
        Touch(TouchPhase::Ended, c.at);
        // An ended touch is still reported during the frame in which it ends, which is what lets
        // the query at release work. One more frame removes it, so the next case can begin a new
        // touch with the same id.
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(InputUtil::CheckMouseOnUI(), c.onUi) << "ended at " << c.at;
        Frame();
        ASSERT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(InputUtilTest, MouseHoverWithoutTouches)
{
    AddEventSystem();
    Input::SimulateMouseMove(onButton);
    Frame();
    // With no touches present, the answers below must come from the mouse position.
    ASSERT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(InputUtil::IsPointerOverUI());
    Input::SimulateMouseMove(offButton);
    Frame();
    EXPECT_FALSE(InputUtil::IsPointerOverUI());
}

TEST_F(InputUtilTest, CanvasTestAsksOnlyThatCanvas)
{
    AddEventSystem();
    // One canvas has a raycaster but nothing to hit, the next has no raycaster at all. Both must
    // answer false at a point where the first canvas has its button.
    Canvas* other = MakeCanvas("Other");
    GameObject* noRaycaster = GameObject::CreateWith<RectTransform>("Plain");
    auto* plain = noRaycaster->AddComponent<Canvas>();
    Frame();
    EXPECT_TRUE(InputUtil::IsPointerOverUI(canvas, onButton));
    EXPECT_FALSE(InputUtil::IsPointerOverUI(canvas, offButton));
    EXPECT_FALSE(InputUtil::IsPointerOverUI(other, onButton)) << "nothing drawn on that canvas";
    EXPECT_FALSE(InputUtil::IsPointerOverUI(plain, onButton)) << "no raycaster";
    EXPECT_FALSE(InputUtil::IsPointerOverUI(nullptr, onButton));
}
} // namespace
