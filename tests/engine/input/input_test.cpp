// Input state through the frame's input step: mouse as touch 0, touches, keys, focus and pause
// notices, and SDL's own events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace
{
using namespace engine;

// Gives each test its own App. The pattern is to simulate input, run a frame, then read the state,
// because the getters are expected to show the input after the step.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override { Input::Install(); }
    void Frame() { app.Step(1.0f / 60.0f); }
    App app;
};

TEST_F(InputTest, LeftMouseButtonIsTouchZeroThroughItsPhases)
{
    Input::SimulateMouseButton(0, true, {100, 200});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));

    Input::SimulateMouseMove({110, 190});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the change since the last frame, (110 - 100, 190 - 200), while rawPosition
    // stays where the touch began.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 200));

    // A frame without events keeps the touch alive but must clear the old delta, or a still finger
    // would seem to go on moving.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    Input::SimulateMouseButton(0, false, {110, 190});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // An ended touch stays in the list for one frame so that readers can see the Ended phase; the
    // next frame drops it.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsBeganThenEnded)
{
    Input::SimulateTouch(77, TouchPhase::Began, {50, 60});
    // Both events arrive before the frame. The touch holds Ended back until the next frame so that
    // no phase is lost, but the mouse reports its down and up edges together in the first.
    Input::SimulateTouch(77, TouchPhase::Ended, {50, 60});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first touch clicks";
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersTakeTheSmallestFreeIdAndOnlyTheFirstMovesTheMouse)
{
    // The raw ids 1001 and 1002 are not exposed; the fingers get 0 and 1 in order of arrival.
    Input::SimulateTouch(1001, TouchPhase::Began, {10, 10});
    Input::SimulateTouch(1002, TouchPhase::Began, {300, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0));
    Input::SimulateTouch(1002, TouchPhase::Moved, {320, 300});
    Input::SimulateTouch(1001, TouchPhase::Ended, {10, 10});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0)) << "the second finger does not move the mouse";
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // This frame lets the ended touch leave the list, which frees id 0 before the next finger
    // begins.
    Frame();
    // Finger 0 is free again: a new touch takes it while finger 1 stays.
    Input::SimulateTouch(1003, TouchPhase::Began, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // List position and fingerId are separate things: the older touch stays first with id 1, and
    // the newcomer follows with id 0. Code that tracks a finger must compare fingerId, not the
    // index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(InputTest, WithoutMultiTouchOnlyTheFirstFingerCounts)
{
    Input::SetMultiTouchEnabled(false);
    Input::SimulateTouch(1, TouchPhase::Began, {10, 10});
    Input::SimulateTouch(2, TouchPhase::Began, {20, 20});
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    // Moving the ignored finger must not be taken for movement of touch 0, which stays at (10,
    // 10).
    Input::SimulateTouch(2, TouchPhase::Moved, {30, 30});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    // Puts the setting back, since it belongs to Input's static interface and not to the fixture.
    Input::SetMultiTouchEnabled(true);
}

TEST_F(InputTest, KeysHaveDownHeldAndUpEdgesByCodeOrName)
{
    Input::SimulateKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::anyKeyDown());
    // With no new event the down edge is gone, while the key still counts as held.
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey("Escape"));
    Input::SimulateKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKey());

    // Names match without regard to case: "UP" works here, as do "escape" and "Escape" above.
    const std::pair<const char*, KeyCode> names[] = {
        {"a", KeyCode::A},         {"7", KeyCode::Alpha7},
        {"space", KeyCode::Space}, {"left shift", KeyCode::LeftShift},
        {"f12", KeyCode::F12},     {"UP", KeyCode::UpArrow}};
    for (auto [n, k] : names)
        EXPECT_EQ(Input::KeyCodeFromName(n), k) << n;
    LogCapture log;
    // An unknown name reads as not pressed and is logged as an error that quotes it.
    EXPECT_FALSE(Input::GetKey("hyperspace"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "hyperspace"));
}

// Records each notice in order, so a repeated or missing one changes the length of the list.
class FocusProbe : public Behaviour
{
public:
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
    void OnApplicationPause(bool p) override { pause.push_back(p); }
    std::vector<bool> focus, pause;
};

TEST_F(InputTest, FocusAndMinimiseReachBehavioursOncePerChange)
{
    auto* probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
    Frame();
    Input::SimulateFocus(false);
    // The repeat changes nothing and must not cause a second notice.
    Input::SimulateFocus(false);
    Frame();
    EXPECT_FALSE(Application::isFocused());
    Input::SimulateMinimized(true);
    // Both changes fall within one frame and still produce a pause and a resume, rather than
    // cancelling out.
    Input::SimulateMinimized(false);
    Input::SimulateFocus(true);
    Frame();
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->pause, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, ClosingTheWindowAsksTheAppToQuit)
{
    Input::SimulateQuit();
    Frame();
    EXPECT_TRUE(App::QuitRequested());
}

// Feeds real SDL events through the queue instead of the Simulate functions, to check how they are
// translated.
class SdlEvents : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Skipping in SetUp also keeps the test body from running, so nothing is pushed when SDL
        // events are unavailable.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered and a negative
    // value on error. A failed ASSERT here leaves only this helper, not the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
};

TEST_F(SdlEvents, KeysFocusAndQuitComeFromSdl)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK; // the phone's back button
    Push(key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Application::isFocused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(App::QuitRequested());
}

TEST_F(SdlEvents, ClicksMadeFromTouchesAreNotCountedTwice)
{
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it makes from touches with this id. Counting the click as well would
    // make two touches of one finger.
    click.button.which = SDL_TOUCH_MOUSEID;
    click.button.button = SDL_BUTTON_LEFT;
    Push(click);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1) << "no second touch from SDL's synthetic click";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}
} // namespace
