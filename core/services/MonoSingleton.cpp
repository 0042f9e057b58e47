/*
 * Retires a duplicate's object and passes popup canvas changes to CanvasSwitch.
 */
#include "core/services/MonoSingleton.h"

#include "core/services/CanvasSwitch.h"
#include "engine/core/GameObject.h"

namespace
{
const char* const kPopTag = "Pop";
const char* const kOwner = "MonoSingleton";
} // namespace

void MonoSingletonBase::RemoveSelfAsDuplicate()
{
    // Set before SetActive, so code that runs during the deactivation can already see the
    // duplicate mark.
    duplicate_ = true;
    engine::GameObject* go = gameObject();
    go->SetActive(false);
    engine::Destroy(go);
}

void MonoSingletonBase::Showedid()
{
    // Without a successful Cover, IsFullPop keeps its old value.
    if (CanvasSwitch::Cover(*gameObject(), true, kOwner))
        IsFullPop = true;
}

void MonoSingletonBase::WillHide()
{
    CanvasSwitch::Uncover(
        *gameObject(), true, [](const engine::GameObject& sibling) { return sibling.CompareTag(kPopTag); }, kOwner);
}
