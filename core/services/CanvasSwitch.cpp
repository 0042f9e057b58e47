#include "core/services/CanvasSwitch.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace
{
CanvasSwitch::Finder gFinder;
CanvasSwitch::Switcher gSwitcher;
} // namespace

engine::Component* CanvasSwitch::Find(const engine::GameObject& go)
{
    if (gFinder)
        return gFinder(go);
    return go.GetComponentByName(kCanvasType);
}

void CanvasSwitch::SetEnabled(engine::Component& canvas, bool enabled)
{
    if (gSwitcher)
    {
        gSwitcher(canvas, enabled);
        return;
    }
    if (auto* b = dynamic_cast<engine::Behaviour*>(&canvas))
        b->SetEnabled(enabled);
    else
        engine::Debug::LogError("CanvasSwitch: the canvas of '" + canvas.gameObject()->name +
                                "' cannot be switched (not a Behaviour)");
}

void CanvasSwitch::SetHooks(Finder finder, Switcher switcher)
{
    gFinder = std::move(finder);
    gSwitcher = std::move(switcher);
}
