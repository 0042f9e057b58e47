#pragma once
// Conversions between screen pixels (origin bottom-left), world space and a rectangle's local space.
// cam is the canvas's event camera: null for overlay canvases, whose world space is screen pixels.
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Camera;
class RectTransform;
class Transform;

class RectTransformUtility
{
public:
    // The point where the screen ray meets the rectangle's plane; false when it misses the plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    // The same in the rectangle's local space (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* cam = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
    static Ray ScreenPointToRay(const Camera* cam, const Vector2& screenPoint);
    // The box around child's rectangle in root's local space.
    static Bounds CalculateRelativeRectTransformBounds(const Transform* root, const RectTransform* child);
    // The screen-aligned pixel box around a rectangle (overlay or camera canvas it lies in).
    static Rect ScreenRect(const RectTransform* rect, const Camera* cam);
};
} // namespace engine
