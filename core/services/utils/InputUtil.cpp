/*
 * Answers whether a pointer is over the UI, either through the current event system or through one
 * canvas's raycaster. Both raycasting paths fill the shared m_list, read only whether it is empty,
 * and clear it before returning.
 */
#include "core/services/utils/InputUtil.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using engine::EventSystem;
using engine::Input;
using engine::PointerEventData;

bool InputUtil::CheckMouseOnUI()
{
    // The flag is tested here because the overload without arguments does not read it.
    return isOnUI || IsPointerOverUI();
}

bool InputUtil::IsPointerOverUI()
{
    EventSystem* es = EventSystem::current();
    if (!es)
        return false;
    if (Input::touchCount() == 0)
        return es->IsPointerOverGameObject();
    for (const engine::Touch& touch : Input::touches())
        if (es->IsPointerOverGameObject(touch.fingerId))
            return true;
    // A finger that went down this frame may not be tracked yet: ask the UI directly.
    PointerEventData data;
    data.position = engine::Vector2(Input::mousePosition());
    es->RaycastAll(data, m_list);
    bool hit = !m_list.empty();
    // Clearing drops the results but keeps the vector's capacity for the next test.
    m_list.clear();
    return hit;
}

bool InputUtil::IsPointerOverUI(engine::Canvas* canvas, const engine::Vector2& screenPosition)
{
    // The override comes before the null checks, so it answers true even without a canvas.
    if (isOnUI)
        return true;
    if (!EventSystem::current() || !canvas)
        return false;
    auto* raycaster = canvas->GetComponent<engine::GraphicRaycaster>();
    if (!raycaster)
        return false;
    PointerEventData data;
    data.position = screenPosition;
    m_list.clear();
    raycaster->Raycast(data, m_list);
    bool hit = !m_list.empty();
    m_list.clear();
    return hit;
}
