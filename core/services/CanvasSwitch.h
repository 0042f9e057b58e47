#pragma once
// Turns a scene object's own canvas off and on, for the singleton base's full-screen popup walk.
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
};
