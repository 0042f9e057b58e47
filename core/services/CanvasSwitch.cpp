/*
 * Finds and switches canvases through two replaceable functions, falling back to a lookup by
 * component name and the Behaviour switch. Cover and Uncover build on these: both get the popup's
 * earlier siblings from one helper and treat the covered screen separately. The two hooks and the
 * reference to that screen are shared by the whole process, so setting them affects every later
 * call.
 */
#include "core/services/CanvasSwitch.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace
{
CanvasSwitch::Finder gFinder;
CanvasSwitch::Switcher gSwitcher;
engine::Ref<engine::GameObject> gCoveredScreen;

// Empty for a first sibling, and for a root object when rootsToo is false or it has no scene. At
// sibling index 2 the result holds siblings 1 and 0.
std::vector<engine::GameObject*> EarlierSiblings(const engine::GameObject& go, bool rootsToo)
{
    std::vector<engine::GameObject*> out;
    engine::Transform* t = go.transform();
    int own = t->GetSiblingIndex();
    if (engine::Transform* parent = t->parent())
    {
        for (int i = own - 1; i >= 0; --i)
            out.push_back(parent->GetChild(i)->gameObject());
    }
    else if (engine::Scene* scene = go.scene(); scene && rootsToo)
    {
        auto roots = scene->GetRootGameObjects();
        // Relies on a root's sibling index being its position in the scene's list of roots.
        for (int i = own - 1; i >= 0; --i)
            out.push_back(roots[i]);
    }
    return out;
}

void SetScreenCanvas(bool enabled, const char* owner)
{
    engine::GameObject* screen = gCoveredScreen.get();
    if (!screen)
    {
        engine::Debug::LogWarning(std::string(owner) + ": no home screen to switch its canvas");
        return;
    }
    // A screen without a canvas is passed over silently; only a missing screen is logged.
    if (engine::Component* canvas = CanvasSwitch::Find(*screen))
        CanvasSwitch::SetEnabled(*canvas, enabled);
}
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

void CanvasSwitch::SetCoveredScreen(engine::GameObject* screen) { gCoveredScreen = engine::Ref<engine::GameObject>(screen); }

engine::GameObject* CanvasSwitch::CoveredScreen() { return gCoveredScreen.get(); }

bool CanvasSwitch::Cover(const engine::GameObject& popup, bool rootsToo, const char* owner)
{
    if (!Find(popup))
        return false;
    SetScreenCanvas(false, owner);
    for (engine::GameObject* sibling : EarlierSiblings(popup, rootsToo))
        if (engine::Component* canvas = Find(*sibling))
            SetEnabled(*canvas, false);
    return true;
}

void CanvasSwitch::Uncover(const engine::GameObject& popup, bool rootsToo, const StopsWalk& stopsWalk,
                           const char* owner)
{
    if (!Find(popup))
        return;
    for (engine::GameObject* sibling : EarlierSiblings(popup, rootsToo))
        if (engine::Component* canvas = Find(*sibling))
        {
            SetEnabled(*canvas, true);
            // Tested after the switch, so the popup that stops the walk gets its own canvas back
            // while those beneath it are not touched. Siblings without a canvas never reach the
            // test.
            if (stopsWalk(*sibling))
                return;
        }
    SetScreenCanvas(true, owner);
}
