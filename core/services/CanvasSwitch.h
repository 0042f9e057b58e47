#pragma once
// Turns a scene object's own canvas off and on, and walks a full-screen popup over the canvases it
// covers (the one walk of both popup bases, MonoSingletonBase and HomeBaseFullPop).
// The canvas comes from the UI module; it is found by its component name "Canvas" and switched as a
// Behaviour, so this needs no UI header and works unchanged once that component exists. A canvas
// that is not a Behaviour can be plugged in with SetHooks.
#include <functional>

namespace engine
{
class Component;
class GameObject;
} // namespace engine

class CanvasSwitch
{
public:
    using Finder = std::function<engine::Component*(const engine::GameObject&)>;
    using Switcher = std::function<void(engine::Component&, bool)>;

    static constexpr const char* kCanvasType = "Canvas";

    // The object's own canvas (not one of its children's), or null.
    static engine::Component* Find(const engine::GameObject& go);
    static void SetEnabled(engine::Component& canvas, bool enabled);

    // Replaces the lookup and the switch; empty functions restore the defaults.
    static void SetHooks(Finder finder, Switcher switcher);

    // The screen that full-screen popups cover: the home screen names itself as it wakes, so the
    // core needs no knowledge of it. Held weakly: null once its object is gone.
    static void SetCoveredScreen(engine::GameObject* screen);
    static engine::GameObject* CoveredScreen();

    // The full-screen popup walk. The popup's earlier siblings are those before it under its parent,
    // nearest first; with rootsToo a root popup has the scene's earlier roots as siblings.
    // Cover: off go the covered screen's canvas and every earlier sibling's canvas. Nothing, and
    // false, when the popup has no canvas of its own.
    // Uncover: the earlier siblings' canvases come back on, nearest first, down to the first one
    // whose object stopsWalk names (another full-screen popup lies beneath: the screen stays off);
    // when none stops the walk, the covered screen's canvas comes back on too. Nothing when the
    // popup has no canvas of its own.
    // Without a covered screen the siblings are still switched and owner + ": no home screen to
    // switch its canvas" is logged as a warning.
    using StopsWalk = std::function<bool(const engine::GameObject&)>;
    static bool Cover(const engine::GameObject& popup, bool rootsToo, const char* owner);
    static void Uncover(const engine::GameObject& popup, bool rootsToo, const StopsWalk& stopsWalk,
                        const char* owner);
};
