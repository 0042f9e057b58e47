/*
 * Rotates the target on each drag event; a 20 pixel move in a 0.02 second frame at speed 15 turns
 * it by -6 degrees.
 */
#include "core/widgets/input/QrixRotateByTouch.h"

#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

REGISTER_COMPONENT(QrixRotateByTouch);

void QrixRotateByTouch::OnDrag(PointerEventData& eventData)
{
    Transform* target = rotateTarget.get();
    if (!target)
        return;
    target->Rotate(Vector3::up(), -(eventData.delta.x * Time::deltaTime() * _rotateSpeed), Space::Self);
}
