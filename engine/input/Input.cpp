/*
 * Turns raw input events into a per-frame snapshot that the getters read. Simulated input is
 * queued between frames; once a frame Step clears the last frame's edges, takes that queue,
 * appends what SDL has pending and applies the events in order. Touches are worked on in one list
 * and copied to a second one at the end of the step, so game code sees a stable set until the next
 * step. All of it lives in one InputState, reached through S(). Reset replaces that state but
 * keeps the settings and the record that the frame hooks are already registered.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <SDL2/SDL.h>

#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine
{
namespace
{
// Selects which RawEvent fields Apply reads; the other fields keep their defaults.
enum class Kind
{
    MouseMove,
    MouseButton,
    Scroll,
    Key,
    Text,
    Touch,
    Focus,
    Minimized,
    Quit,
};

// One flat record for every source, so simulated and SDL events share a queue and keep their
// order. Some fields change meaning with the kind: position holds the wheel delta for Scroll, and
// down means focused for Focus and minimized for Minimized.
struct RawEvent
{
    Kind kind = Kind::MouseMove;
    int button = 0;
    bool down = false;
    KeyCode key = KeyCode::None;
    int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    std::string text;
};

// A touch with the bookkeeping the game doesn't see. The deviceId is what the source calls the
// finger and is used to match later events; touch.fingerId is the small number given to the game.
struct LiveTouch
{
    Touch touch;
    int64_t deviceId = 0;
    bool fromMouse = false;
    bool endPending = false; // ended in the frame it began: reported as ended next frame
    bool movedThisFrame = false;
};

struct InputState
{
    bool installed = false;
    // Simulated events waiting for the next Step; SDL's own are fetched during the step and don't
    // pass through here.
    std::vector<RawEvent> queue;
    // Held keys last across frames, while the down and up sets are edges that live for one frame.
    // A key pressed and released within one step ends up in both edge sets and not in the held
    // set.
    std::set<int> keysHeld, keysDown, keysUp;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    Vector2 mouse;
    Vector2 scroll;
    std::string text;
    // Working list in order of arrival; IsPrimary depends on that order. Pointers into it are good
    // only until a touch is added or erased.
    std::vector<LiveTouch> live;
    // Copy of the live touches made at the end of Step, the only list the public touch getters
    // read.
    std::vector<Touch> visible;
    bool multiTouch = true;
    bool mouseFromTouches = true;
    bool focused = true;
    bool minimized = false;
    // Far enough in the past that a touch at time 0 is 10 s after it and can't count as a repeated
    // tap.
    double lastTapTime = -10;
    Vector2 lastTapPos;
    int lastTapCount = 0;
    bool anyKeySeen = false;
};

// Created on first use and deliberately not deleted, so it stays usable while other static objects
// are being destroyed at exit.
InputState& S()
{
    static auto* s = new InputState();
    return *s;
}

// Device id under which the left mouse button's touch is stored, so that it goes through the same
// lookup as fingers.
constexpr int64_t kMouseDevice = -1000;

// Tries 0, 1, 2... until no live touch has the id: with 0 and 2 taken it gives 1. A touch that has
// ended still holds its id until BeginFrame removes it, so two touches visible in one frame don't
// share an id.
int FreeFingerId()
{
    for (int id = 0;; ++id)
    {
        bool used = false;
        for (auto& t : S().live)
            if (t.touch.fingerId == id)
                used = true;
        if (!used)
            return id;
    }
}

// Finds the touch still in progress for a device id, or null. Ended and end-pending ones are
// skipped, so a finger that lifts and lands again within a frame starts a new touch instead of
// reviving the old one.
LiveTouch* FindTouch(int64_t deviceId)
{
    for (auto& t : S().live)
        if (t.deviceId == deviceId && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled && !t.endPending)
            return &t;
    return nullptr;
}

// True for the earliest real finger in the list, the one that may drive the mouse. It compares
// addresses, so the argument must be an element of the live list and not a copy.
bool IsPrimary(const LiveTouch& t)
{
    for (auto& o : S().live)
        if (!o.fromMouse)
            return &o == &t;
    return false;
}

// Records an edge only when the state changes: a second down without an up between them adds
// nothing. Button numbers outside 0..2 are ignored, which keeps the array accesses in range.
void SetMouseButton(int b, bool down)
{
    auto& s = S();
    if (b < 0 || b > 2)
        return;
    if (down && !s.buttons[b])
        s.buttonsDown[b] = true;
    if (!down && s.buttons[b])
        s.buttonsUp[b] = true;
    s.buttons[b] = down;
}

// Starts a touch unless this device already has one in progress. The touch is given its finger id
// before it joins the list, so it doesn't count itself as taken.
void BeginTouch(int64_t deviceId, const Vector2& pos, bool fromMouse)
{
    auto& s = S();
    if (FindTouch(deviceId))
        return;
    // Without multi-touch a second finger is ignored until the first lifts.
    if (!s.multiTouch)
        for (auto& t : s.live)
            if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled && !t.endPending)
                return;
    LiveTouch lt;
    lt.deviceId = deviceId;
    lt.fromMouse = fromMouse;
    lt.touch.fingerId = FreeFingerId();
    lt.touch.position = lt.touch.rawPosition = pos;
    lt.touch.phase = TouchPhase::Began;
    const double now = Time::unscaledTimeAsDouble();
    // A touch landing within 0.3 s and 30 pixels of the last lift continues the tap series. If a
    // single tap lifts at 1.0 s, one beginning at 1.2 s and 10 pixels away gets tapCount 2; at 1.4
    // s it would stay at the default 1.
    if (now - s.lastTapTime < 0.3 && (pos - s.lastTapPos).magnitude() < 30)
        lt.touch.tapCount = s.lastTapCount + 1;
    s.live.push_back(lt);
    // Refers to the stored element, not to lt, because IsPrimary compares addresses.
    LiveTouch& added = s.live.back();
    if (!fromMouse && s.mouseFromTouches && IsPrimary(added))
    {
        s.mouse = pos;
        SetMouseButton(0, true);
    }
}

// Moves a touch in progress; without one, as when the mouse moves with its button up, nothing
// happens.
void MoveTouch(int64_t deviceId, const Vector2& pos)
{
    auto& s = S();
    LiveTouch* t = FindTouch(deviceId);
    if (!t)
        return;
    // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 10, not 6.
    t->touch.deltaPosition += pos - t->touch.position;
    t->touch.position = pos;
    // A touch that began this frame keeps Began even if it has moved since, or the game would miss
    // its start.
    if (t->touch.phase != TouchPhase::Began)
        t->touch.phase = TouchPhase::Moved;
    t->movedThisFrame = true;
    if (!t->fromMouse && s.mouseFromTouches && IsPrimary(*t))
        s.mouse = pos;
}

// Ends a touch in progress. The phase seen by the game and the mouse button are handled apart: a
// tap that begins and lifts in one step is shown as Began now and Ended in the next frame, yet
// mouse button 0 gets both its down and its up edge at once.
void EndTouch(int64_t deviceId, const Vector2& pos, bool canceled)
{
    auto& s = S();
    LiveTouch* t = FindTouch(deviceId);
    if (!t)
        return;
    t->touch.deltaPosition += pos - t->touch.position;
    t->touch.position = pos;
    bool primary = !t->fromMouse && IsPrimary(*t);
    if (t->touch.phase == TouchPhase::Began)
        t->endPending = true; // keep the Began visible this frame
    else
        t->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    // Remembered for BeginTouch, which measures the next tap from this lift, not from where or
    // when the touch began.
    s.lastTapTime = Time::unscaledTimeAsDouble();
    s.lastTapPos = pos;
    s.lastTapCount = t->touch.tapCount;
    if (primary && s.mouseFromTouches)
    {
        s.mouse = pos;
        SetMouseButton(0, false);
    }
}

// Applies one event to the state. Each event builds on what the earlier ones left, so the caller
// must keep their order.
void Apply(const RawEvent& e)
{
    auto& s = S();
    switch (e.kind)
    {
    case Kind::MouseMove:
        s.mouse = e.position;
        MoveTouch(kMouseDevice, e.position);
        break;
    case Kind::MouseButton:
        s.mouse = e.position;
        SetMouseButton(e.button, e.down);
        // Only the left button acts as a touch; the others change button state alone.
        if (e.button == 0)
        {
            if (e.down)
                BeginTouch(kMouseDevice, e.position, true);
            else
                EndTouch(kMouseDevice, e.position, false);
        }
        break;
    case Kind::Scroll:
        // Several wheel events in one step add up.
        s.scroll += e.position;
        break;
    case Kind::Key:
    {
        int k = static_cast<int>(e.key);
        // Only real changes count, so a repeated down or an up for a key that isn't held leaves no
        // edge.
        if (e.down && !s.keysHeld.count(k))
        {
            s.keysHeld.insert(k);
            s.keysDown.insert(k);
        }
        else if (!e.down && s.keysHeld.count(k))
        {
            s.keysHeld.erase(k);
            s.keysUp.insert(k);
        }
        break;
    }
    case Kind::Text:
        s.text += e.text;
        break;
    case Kind::Touch:
        if (e.phase == TouchPhase::Began)
            BeginTouch(e.id, e.position, false);
        else if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary)
            MoveTouch(e.id, e.position);
        else
            EndTouch(e.id, e.position, e.phase == TouchPhase::Canceled);
        break;
    case Kind::Focus:
        // Tells the game only about a change; a repeated report of the same state is dropped.
        if (e.down != s.focused)
        {
            s.focused = e.down;
            // Set before the message goes out, so a behaviour that asks Application while handling
            // it finds the new state.
            Application::SetFocused(e.down);
            World::SendApplicationFocus(e.down);
        }
        break;
    case Kind::Minimized:
        // Window minimising and the app going to the background both arrive as this kind;
        // comparing with the stored state makes the pair a single pause.
        if (e.down != s.minimized)
        {
            s.minimized = e.down;
            World::SendApplicationPause(e.down);
        }
        break;
    case Kind::Quit:
        App::Quit();
        break;
    }
}

// Start of the input step: last frame's edges go, ended touches leave, the rest hold still.
void BeginFrame()
{
    auto& s = S();
    s.keysDown.clear();
    s.keysUp.clear();
    for (int b = 0; b < 3; ++b)
        s.buttonsDown[b] = s.buttonsUp[b] = false;
    s.scroll = Vector2::zero();
    s.text.clear();
    // Touches already shown as ended are dropped first. Doing this after the loop below would also
    // erase those it has just switched to Ended, and the game would not see their end.
    s.live.erase(std::remove_if(s.live.begin(), s.live.end(),
                                [](const LiveTouch& t) {
                                    return t.touch.phase == TouchPhase::Ended ||
                                           t.touch.phase == TouchPhase::Canceled;
                                }),
                 s.live.end());
    for (auto& t : s.live)
    {
        t.touch.deltaPosition = Vector2::zero();
        t.movedThisFrame = false;
        // The touch showed Began last frame, so its postponed end can now be reported. It leaves
        // the list at the following BeginFrame.
        if (t.endPending)
        {
            t.touch.phase = TouchPhase::Ended;
            t.endPending = false;
        }
        else
            t.touch.phase = TouchPhase::Stationary;
    }
}

// Size of the event's window, or of the one with mouse or keyboard focus when the id is 0 or no
// longer known. Falls back to 1 by 1, so callers get a positive size even without a window.
void WindowSize(uint32_t windowId, int& w, int& h)
{
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win)
        win = SDL_GetMouseFocus();
    if (!win)
        win = SDL_GetKeyboardFocus();
    w = h = 0;
    if (win)
        SDL_GetWindowSize(win, &w, &h);
    if (w <= 0 || h <= 0)
    {
        w = 1;
        h = 1;
    }
}

// Maps an SDL key code to ours, or to None, which PumpSdl then drops. Letters, digits and F1 to
// F12 are consecutive on both sides, so an offset is enough: SDLK_c is 2 past SDLK_a and gives A +
// 2 = 99, which is C.
KeyCode FromSdl(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k)
    {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // the phone's back button
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    default:
        return KeyCode::None;
    }
}

// SDL's events in our terms (appended after the simulated ones already queued).
void PumpSdl(std::vector<RawEvent>& out)
{
    // Without SDL's event system there is nothing to poll, and simulated input still works.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
    {
        RawEvent e;
        switch (ev.type)
        {
        case SDL_QUIT:
            e.kind = Kind::Quit;
            break;
        case SDL_MOUSEMOTION:
        {
            // SDL also makes mouse events out of touches; letting them in would count each tap
            // twice.
            if (ev.motion.which == SDL_TOUCH_MOUSEID)
                continue; // we make our own clicks from touches
            int w, h;
            WindowSize(ev.motion.windowID, w, h);
            e.kind = Kind::MouseMove;
            // SDL counts y from the top, the game from the bottom: in a window 600 high, y 100
            // becomes 500.
            e.position = Vector2(static_cast<float>(ev.motion.x), static_cast<float>(h - ev.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (ev.button.which == SDL_TOUCH_MOUSEID)
                continue;
            int w, h;
            WindowSize(ev.button.windowID, w, h);
            e.kind = Kind::MouseButton;
            e.down = ev.type == SDL_MOUSEBUTTONDOWN;
            // SDL's numbering puts the middle button second, so the buttons are mapped by name;
            // anything but left and right becomes 2.
            e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            e.position = Vector2(static_cast<float>(ev.button.x), static_cast<float>(h - ev.button.y));
            break;
        }
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID)
                continue;
            e.kind = Kind::Scroll;
            e.position = Vector2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            int w, h;
            WindowSize(ev.tfinger.windowID, w, h);
            e.kind = Kind::Touch;
            e.id = static_cast<int64_t>(ev.tfinger.fingerId);
            e.phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                : TouchPhase::Moved;
            // Finger coordinates are fractions of the window, from the top left. At 800 by 600,
            // (0.25, 0.25) becomes (200, 450).
            e.position = Vector2(ev.tfinger.x * w, (1 - ev.tfinger.y) * h);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press.
            if (ev.key.repeat)
                continue;
            e.kind = Kind::Key;
            e.down = ev.type == SDL_KEYDOWN;
            e.key = FromSdl(ev.key.keysym.sym);
            if (e.key == KeyCode::None)
                continue;
            break;
        case SDL_TEXTINPUT:
            e.kind = Kind::Text;
            e.text = ev.text.text;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                e.kind = Kind::Focus;
                e.down = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                e.kind = Kind::Minimized;
                e.down = ev.window.event == SDL_WINDOWEVENT_MINIMIZED;
                break;
            default:
                // Moves on to the next event of the polling loop. Breaking out here instead would
                // queue a default RawEvent, which is a mouse move to the origin.
                continue;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            e.kind = Kind::Minimized;
            e.down = ev.type == SDL_APP_WILLENTERBACKGROUND;
            break;
        default:
            continue;
        }
        out.push_back(std::move(e));
    }
}

// The frame's input step. Edges are cleared before any event is applied, and the snapshot is taken
// after the last one, so the game sees the sum of the whole step.
void Step()
{
    auto& s = S();
    BeginFrame();
    std::vector<RawEvent> events;
    // Leaves the shared queue empty before handlers run. An event that a focus or pause handler
    // simulates waits for the next step and can't disturb the loop over this one's.
    events.swap(s.queue);
    PumpSdl(events);
    for (const RawEvent& e : events)
        Apply(e);
    s.visible.clear();
    for (auto& t : s.live)
        s.visible.push_back(t.touch);
    for (auto& t : s.visible)
        t.deltaTime = Time::unscaledDeltaTime();
}

// Registers Step and Reset with the frame once; later calls return at the flag.
void EnsureInstalled()
{
    auto& s = S();
    if (s.installed)
        return;
    s.installed = true;
    FrameHooks::Add(FramePhase::Input, &Step, -100);
    FrameHooks::AddReset(&Input::Reset);
}

void Queue(RawEvent e)
{
    // Lets simulated input work without an earlier Install, since otherwise no step would take it
    // from the queue.
    EnsureInstalled();
    S().queue.push_back(std::move(e));
}

// Lower-case names, built on first use. Letters, digits and function keys are filled in by offset:
// "f12" gives F1 + 11 = 293, which is F12.
const std::map<std::string, KeyCode>& KeyNames()
{
    static const std::map<std::string, KeyCode> names = []
    {
        std::map<std::string, KeyCode> m{
            {"backspace", KeyCode::Backspace},   {"tab", KeyCode::Tab},
            {"return", KeyCode::Return},         {"enter", KeyCode::Return},
            {"escape", KeyCode::Escape},         {"space", KeyCode::Space},
            {"delete", KeyCode::Delete},         {"up", KeyCode::UpArrow},
            {"down", KeyCode::DownArrow},        {"right", KeyCode::RightArrow},
            {"left", KeyCode::LeftArrow},        {"right shift", KeyCode::RightShift},
            {"left shift", KeyCode::LeftShift},  {"right ctrl", KeyCode::RightControl},
            {"left ctrl", KeyCode::LeftControl}, {"right alt", KeyCode::RightAlt},
            {"left alt", KeyCode::LeftAlt},      {"mouse 0", KeyCode::Mouse0},
            {"mouse 1", KeyCode::Mouse1},        {"mouse 2", KeyCode::Mouse2},
        };
        for (char c = 'a'; c <= 'z'; ++c)
            m[std::string(1, c)] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        for (char c = '0'; c <= '9'; ++c)
            m[std::string(1, c)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        for (int i = 1; i <= 12; ++i)
            m["f" + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i - 1);
        return m;
    }();
    return names;
}

// Guards the lookups by name. The error is logged on every call, so polling a wrong name logs once
// per query.
bool Known(KeyCode k, const std::string& name)
{
    if (k == KeyCode::None)
        Debug::LogError("Input: unknown key name \"" + name + "\"");
    return k != KeyCode::None;
}

// Mouse buttons read as keys too (Mouse0..2).
bool KeyIn(const std::set<int>& keys, const bool (&buttons)[3], KeyCode k)
{
    // Mouse codes index the button array and are not looked up in the key set: Mouse1 is 324, 324
    // - 323 = 1, the right button.
    int v = static_cast<int>(k);
    if (v >= static_cast<int>(KeyCode::Mouse0) && v <= static_cast<int>(KeyCode::Mouse2))
        return buttons[v - static_cast<int>(KeyCode::Mouse0)];
    return keys.count(v) > 0;
}
} // namespace

void Input::Install()
{
    EnsureInstalled();
}

// Drops queued events along with keys, buttons, touches and tap history, but keeps the two touch
// settings.
void Input::Reset()
{
    auto& s = S();
    // The hooks stay registered, so losing this flag would make the next EnsureInstalled add Step
    // a second time.
    bool installed = s.installed;
    bool multi = s.multiTouch, mouseFromTouches = s.mouseFromTouches;
    s = InputState();
    s.installed = installed;
    s.multiTouch = multi;
    s.mouseFromTouches = mouseFromTouches;
    // Taken from Application and not from the default, because Apply reports only differences from
    // this value.
    s.focused = Application::isFocused();
}

bool Input::GetKey(KeyCode key)
{
    return KeyIn(S().keysHeld, S().buttons, key);
}
bool Input::GetKeyDown(KeyCode key)
{
    return KeyIn(S().keysDown, S().buttonsDown, key);
}
bool Input::GetKeyUp(KeyCode key)
{
    return KeyIn(S().keysUp, S().buttonsUp, key);
}

// Ignores case, so "Left Shift" and "left shift" give the same code. Logs nothing for an unknown
// name; the getters by name do that.
KeyCode Input::KeyCodeFromName(const std::string& name)
{
    std::string lower = name;
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes outside ASCII can have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    auto it = KeyNames().find(lower);
    return it == KeyNames().end() ? KeyCode::None : it->second;
}

// An unknown name stops at Known, which logs it, and reads false. The down and up variants work
// the same way.
bool Input::GetKey(const std::string& name)
{
    KeyCode k = KeyCodeFromName(name);
    return Known(k, name) && GetKey(k);
}
bool Input::GetKeyDown(const std::string& name)
{
    KeyCode k = KeyCodeFromName(name);
    return Known(k, name) && GetKeyDown(k);
}
bool Input::GetKeyUp(const std::string& name)
{
    KeyCode k = KeyCodeFromName(name);
    return Known(k, name) && GetKeyUp(k);
}

// Counts mouse buttons as well as keys, but not touches directly; a touch shows here only through
// the mouse button it drives.
bool Input::anyKey()
{
    auto& s = S();
    return !s.keysHeld.empty() || s.buttons[0] || s.buttons[1] || s.buttons[2];
}

bool Input::anyKeyDown()
{
    auto& s = S();
    return !s.keysDown.empty() || s.buttonsDown[0] || s.buttonsDown[1] || s.buttonsDown[2];
}

const std::string& Input::inputString()
{
    return S().text;
}

bool Input::GetMouseButton(int button)
{
    // The range test comes first, so a bad index reads false and doesn't reach the array.
    return button >= 0 && button < 3 && S().buttons[button];
}
bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < 3 && S().buttonsDown[button];
}
bool Input::GetMouseButtonUp(int button)
{
    return button >= 0 && button < 3 && S().buttonsUp[button];
}
Vector3 Input::mousePosition()
{
    return Vector3(S().mouse.x, S().mouse.y, 0);
}
Vector2 Input::mouseScrollDelta()
{
    return S().scroll;
}
bool Input::mousePresent()
{
    return true;
}

int Input::touchCount()
{
    return static_cast<int>(S().visible.size());
}

Touch Input::GetTouch(int index)
{
    auto& v = S().visible;
    if (index < 0 || index >= static_cast<int>(v.size()))
    {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of bounds");
        return Touch();
    }
    return v[static_cast<size_t>(index)];
}

// Refers to the snapshot itself, which the next step refills; copy what must outlast the frame.
const std::vector<Touch>& Input::touches()
{
    return S().visible;
}
bool Input::touchSupported()
{
    return true;
}
bool Input::multiTouchEnabled()
{
    return S().multiTouch;
}
// Checked only when a touch begins, so fingers already down carry on after it is switched off.
void Input::SetMultiTouchEnabled(bool enabled)
{
    S().multiTouch = enabled;
}
bool Input::simulateMouseWithTouches()
{
    return S().mouseFromTouches;
}
void Input::SetSimulateMouseWithTouches(bool enabled)
{
    S().mouseFromTouches = enabled;
}

// Like the other Simulate calls it only queues; getters show the result after the next input step.
void Input::SimulateMouseMove(const Vector2& position)
{
    RawEvent e;
    e.kind = Kind::MouseMove;
    e.position = position;
    Queue(e);
}

// The position moves the pointer too, so no separate move is needed before a click.
void Input::SimulateMouseButton(int button, bool down, const Vector2& position)
{
    RawEvent e;
    e.kind = Kind::MouseButton;
    e.button = button;
    e.down = down;
    e.position = position;
    Queue(e);
}

void Input::SimulateScroll(const Vector2& delta)
{
    RawEvent e;
    e.kind = Kind::Scroll;
    e.position = delta;
    Queue(e);
}

void Input::SimulateKey(KeyCode key, bool down)
{
    RawEvent e;
    e.kind = Kind::Key;
    e.key = key;
    e.down = down;
    Queue(e);
}

void Input::SimulateText(const std::string& utf8)
{
    RawEvent e;
    e.kind = Kind::Text;
    e.text = utf8;
    Queue(e);
}

// A touch must start with Began under the same id; other phases for an unknown id are ignored.
// Stationary is handled as a move to the given position.
void Input::SimulateTouch(int64_t id, TouchPhase phase, const Vector2& position)
{
    RawEvent e;
    e.kind = Kind::Touch;
    e.id = id;
    e.phase = phase;
    e.position = position;
    Queue(e);
}

void Input::SimulateFocus(bool focused)
{
    RawEvent e;
    e.kind = Kind::Focus;
    e.down = focused;
    Queue(e);
}

void Input::SimulateMinimized(bool minimized)
{
    RawEvent e;
    e.kind = Kind::Minimized;
    e.down = minimized;
    Queue(e);
}

void Input::SimulateQuit()
{
    RawEvent e;
    e.kind = Kind::Quit;
    Queue(e);
}
} // namespace engine
