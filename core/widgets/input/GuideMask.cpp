/*
 * Decides per touch whether the mask takes it: true keeps the touch on the mask, false lets it
 * through the hole.
 */
#include "core/widgets/input/GuideMask.h"

#include "engine/core/RegisterComponent.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

REGISTER_COMPONENT(GuideMask);

bool GuideMask::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera)
{
    RectTransform* zone = touchZone.get();
    // Without a usable hole the mask blocks everything, as it does when the point cannot be
    // projected onto the zone.
    if (!enableTouch_ || !zone)
        return true;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(zone, screenPoint, eventCamera, local))
        return true;
    // Strictly inside the zone's own rectangle: a touch on its edge is still the mask's.
    Rect r = zone->rect();
    bool inside = local.x > r.xMin() && local.x < r.xMax() && local.y > r.yMin() && local.y < r.yMax();
    return !inside;
}
