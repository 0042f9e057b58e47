#include "core/services/MonoSingleton.h"

#include <vector>

#include "core/services/CanvasSwitch.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "home/shell/HomeUICtr.h"

namespace
{
const char* const kPopTag = "Pop";

// Earlier siblings of go, nearest first: children of its parent, or roots of its scene.
std::vector<engine::GameObject*> EarlierSiblings(const engine::GameObject& go)
{
    std::vector<engine::GameObject*> out;
    engine::Transform* t = go.transform();
    int own = t->GetSiblingIndex();
    if (engine::Transform* parent = t->parent())
    {
        for (int i = own - 1; i >= 0; --i)
            out.push_back(parent->GetChild(i)->gameObject());
    }
    else if (engine::Scene* scene = go.scene())
    {
        auto roots = scene->GetRootGameObjects();
        for (int i = own - 1; i >= 0; --i)
            out.push_back(roots[i]);
    }
    return out;
}

void SetHomeCanvas(bool enabled)
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
    {
        engine::Debug::LogWarning("MonoSingleton: no home screen to switch its canvas");
        return;
    }
    if (engine::Component* canvas = CanvasSwitch::Find(*home->gameObject()))
        CanvasSwitch::SetEnabled(*canvas, enabled);
}
} // namespace

void MonoSingletonBase::RemoveSelfAsDuplicate()
{
    duplicate_ = true;
    engine::GameObject* go = gameObject();
    go->SetActive(false);
    engine::Destroy(go);
}

void MonoSingletonBase::Showedid()
{
    if (!CanvasSwitch::Find(*gameObject()))
        return;
    SetHomeCanvas(false);
    for (engine::GameObject* sibling : EarlierSiblings(*gameObject()))
        if (engine::Component* canvas = CanvasSwitch::Find(*sibling))
            CanvasSwitch::SetEnabled(*canvas, false);
    IsFullPop = true;
}

void MonoSingletonBase::WillHide()
{
    if (!CanvasSwitch::Find(*gameObject()))
        return;
    for (engine::GameObject* sibling : EarlierSiblings(*gameObject()))
        if (engine::Component* canvas = CanvasSwitch::Find(*sibling))
        {
            CanvasSwitch::SetEnabled(*canvas, true);
            if (sibling->CompareTag(kPopTag))
                return;
        }
    SetHomeCanvas(true);
}
