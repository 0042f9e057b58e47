#include "home/shell/HomeBaseFullPop.h"

#include "core/services/CanvasSwitch.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(HomeBaseFullPop);

bool HomeBaseFullPop::StopsWalk(const engine::GameObject& sibling)
{
    if (sibling.CompareTag("Pop") && sibling.GetComponent<HomeBaseFullPop>())
        return true;
    return sibling.GetComponentByName(kGarageType) != nullptr;
}

// A root popup has no siblings to switch: the home screen is what it covers.
void HomeBaseFullPop::Showedid() { CanvasSwitch::Cover(*gameObject(), false, "HomeBaseFullPop"); }

void HomeBaseFullPop::WillHide() { CanvasSwitch::Uncover(*gameObject(), false, &StopsWalk, "HomeBaseFullPop"); }
