/*
 * Narrows an image's touch area to its polygon collider. The raycast test projects the screen
 * point onto the image's plane and asks the collider about the resulting world point; each failed
 * precondition refuses the touch.
 */
#include "core/widgets/effects/UIPolygon.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransformUtility.h"

REGISTER_COMPONENT(UIPolygon);

using namespace engine;

PolygonCollider2D* UIPolygon::polygon()
{
    // Looked up on first use and again while the reference is null, so a collider added later is
    // still found.
    if (!_polygon.get())
        _polygon = GetComponent<PolygonCollider2D>();
    return _polygon.get();
}

bool UIPolygon::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera)
{
    if (!raycastTarget())
        return false;
    PolygonCollider2D* col = polygon();
    if (!col)
    {
        // The raycast test can run many times, so the missing collider is reported once per
        // component.
        if (!warned_)
            Debug::LogWarning("UIPolygon on " + gameObject()->name + " has no PolygonCollider2D");
        warned_ = true;
        return false;
    }
    if (!col->isActiveAndEnabled())
        return false;
    // The touch where it meets the image's plane: right for overlay canvases (world = pixels) and
    // for camera canvases alike.
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform(), screenPoint, eventCamera,
                                                                  world))
        return false;
    return col->OverlapPoint(Vector2(world.x, world.y));
}
