#pragma once
// Input: keys, mouse and touches as the game reads them during a frame. The state changes only in the
// frame's input step (step 1), from SDL's events and from simulated ones (tests, automation), in the
// order they came. Positions are screen pixels from the bottom-left corner.
//
// The left mouse button also acts as touch 0 (so desktop play drives touch code); real touches get
// the smallest free finger id and, while simulateMouseWithTouches is on (default), the first touch
// also drives mouse button 0 and the mouse position (phones report taps as clicks). With
// multiTouchEnabled off only the first touch is reported.
//
// Window focus and minimising reach behaviours as OnApplicationFocus / OnApplicationPause (and
// Application::isFocused); closing the window asks the App to quit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition; // where it began
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Key codes, with fixed values: a code may be stored as its integer.
enum class KeyCode : int
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
};

class Input
{
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name: "a", "1", "space", "return", "escape", "backspace", "tab", "up", "down", "left",
    // "right", "left shift", "f1"...; unknown names are reported and read false.
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    // KeyCode::None for an unknown name.
    static KeyCode KeyCodeFromName(const std::string& name);
    static bool anyKey();
    static bool anyKeyDown();
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    static int touchCount();
    // Index outside 0..touchCount-1: reported, and a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool enabled);

    // Simulated input, applied at the next input step in the order given.
    static void SimulateMouseMove(const Vector2& position);
    static void SimulateMouseButton(int button, bool down, const Vector2& position);
    static void SimulateScroll(const Vector2& delta);
    static void SimulateKey(KeyCode key, bool down);
    static void SimulateText(const std::string& utf8);
    // phase Began, Moved, Ended or Canceled; id is the device's finger id (mapped to a finger id).
    static void SimulateTouch(int64_t id, TouchPhase phase, const Vector2& position);
    static void SimulateFocus(bool focused);
    static void SimulateMinimized(bool minimized);
    static void SimulateQuit();

    // Joins the frame (done on first use as well); the input step then also pumps SDL's events
    // whenever SDL's event system runs.
    static void Install();
    // Forgets every key, button and touch (App::ResetWorld does it).
    static void Reset();
};
} // namespace engine
