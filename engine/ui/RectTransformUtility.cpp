/*
 * Screen points become rays, rays are met with a rectangle's plane, and the hit is taken into
 * local space for the containment test; each step builds on the one before and passes its failure
 * on. The box functions go the other way, projecting the four corners and keeping their extremes.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine
{
Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, const Vector2& screenPoint)
{
    if (cam)
        return cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    // Without a camera the ray starts at z -100 and looks along +z, so a plane at or before that
    // depth is not hit.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100), Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* cam,
                                                              Vector3& worldPoint)
{
    // A miss leaves zero in the output, not the caller's old value.
    worldPoint = Vector3::zero();
    if (!rect)
        return false;
    Ray ray = ScreenPointToRay(cam, screenPoint);
    Vector3 normal = rect->rotation() * Vector3::back();
    Vector3 origin = rect->position();
    float denom = Vector3::Dot(ray.direction, normal);
    // The ray runs along the plane, and the division below would blow up.
    if (std::fabs(denom) < 1e-6f)
        return false;
    // For an unrotated overlay rectangle at z 0 this is -100 / -1 = 100, which brings the ray from
    // z -100 to the plane. Zero or less means the plane is not ahead.
    float enter = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (enter <= 0)
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* cam,
                                                              Vector2& localPoint)
{
    localPoint = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world))
        return false;
    localPoint = Vector2(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* cam)
{
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local))
        return false;
    // Both the point and rect() are relative to the pivot, so they compare directly.
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint)
{
    if (!cam)
        return Vector2(worldPoint.x, worldPoint.y);
    return Vector2(cam->WorldToScreenPoint(worldPoint));
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* root,
                                                                  const RectTransform* child)
{
    if (!root || !child)
        return Bounds();
    Vector3 corners[4];
    child->GetWorldCorners(corners);
    // Inverted infinities let the first corner set both ends.
    Vector3 mn(INFINITY, INFINITY, INFINITY), mx(-INFINITY, -INFINITY, -INFINITY);
    for (auto& c : corners)
    {
        // All four corners are needed: under rotation any of them can be an extreme.
        Vector3 p = root->InverseTransformPoint(c);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect, const Camera* cam)
{
    if (!rect)
        return Rect();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& c : corners)
    {
        Vector2 s = WorldToScreenPoint(cam, c);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}
} // namespace engine
