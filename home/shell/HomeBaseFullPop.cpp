#include "home/shell/HomeBaseFullPop.h"

#include "core/services/CanvasSwitch.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialize.h"
#include "home/shell/HomeUICtr.h"

REGISTER_COMPONENT(HomeBaseFullPop);

namespace
{
void SetHomeCanvas(bool enabled)
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
    {
        engine::Debug::LogWarning("HomeBaseFullPop: no home screen to switch its canvas");
        return;
    }
    if (engine::Component* canvas = CanvasSwitch::Find(*home->gameObject()))
        CanvasSwitch::SetEnabled(*canvas, enabled);
}

// Siblings before t, nearest first (under its parent; a root has none to switch).
template <class F> bool ForEarlierSiblings(engine::Transform* t, F&& f)
{
    engine::Transform* parent = t->parent();
    if (!parent)
        return false;
    for (int i = t->GetSiblingIndex() - 1; i >= 0; --i)
        if (f(*parent->GetChild(i)->gameObject()))
            return true;
    return false;
}
} // namespace

bool HomeBaseFullPop::StopsWalk(const engine::GameObject& sibling)
{
    if (sibling.CompareTag("Pop") && sibling.GetComponent<HomeBaseFullPop>())
        return true;
    return sibling.GetComponentByName(kGarageType) != nullptr;
}

void HomeBaseFullPop::Showedid()
{
    if (!CanvasSwitch::Find(*gameObject()))
        return;
    SetHomeCanvas(false);
    ForEarlierSiblings(transform(), [](engine::GameObject& sibling) {
        if (engine::Component* canvas = CanvasSwitch::Find(sibling))
            CanvasSwitch::SetEnabled(*canvas, false);
        return false;
    });
}

void HomeBaseFullPop::WillHide()
{
    if (!CanvasSwitch::Find(*gameObject()))
        return;
    bool stopped = ForEarlierSiblings(transform(), [](engine::GameObject& sibling) {
        engine::Component* canvas = CanvasSwitch::Find(sibling);
        if (!canvas)
            return false;
        CanvasSwitch::SetEnabled(*canvas, true);
        return StopsWalk(sibling);
    });
    if (!stopped)
        SetHomeCanvas(true);
}
