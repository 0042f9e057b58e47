/*
 * Forwards each pointer event the object receives to the matching assignable callback, passing the
 * object and the event data. Callers obtain the component through Get and then set the callbacks
 * they need.
 */
#include "core/widgets/input/EventTriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

using namespace engine;

REGISTER_COMPONENT(EventTriggerListener);

namespace
{
// Copied first: a callback may replace itself or destroy the object.
void Call(const EventTriggerListener::VoidDelegate1& fn, GameObject* go, PointerEventData& e)
{
    // An unset callback tests false and the event is ignored.
    if (auto copy = fn)
        copy(go, e);
}
} // namespace

EventTriggerListener* EventTriggerListener::Get(GameObject* obj)
{
    if (!obj)
        return nullptr;
    // Reusing the present listener means repeated Get calls share one set of callbacks; assigning
    // OnClick again replaces the earlier handler.
    if (auto* l = obj->GetComponent<EventTriggerListener>())
        return l;
    return obj->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerClick(PointerEventData& e)
{
    Call(OnClick, gameObject(), e);
}
void EventTriggerListener::OnPointerDown(PointerEventData& e)
{
    Call(OnDown, gameObject(), e);
}
void EventTriggerListener::OnPointerEnter(PointerEventData& e)
{
    Call(OnEnter, gameObject(), e);
}
void EventTriggerListener::OnPointerExit(PointerEventData& e)
{
    Call(OnExit, gameObject(), e);
}
void EventTriggerListener::OnPointerUp(PointerEventData& e)
{
    Call(OnUp, gameObject(), e);
}
void EventTriggerListener::OnDrag(PointerEventData& e)
{
    Call(OnDragging, gameObject(), e);
}
