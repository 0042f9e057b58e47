/*
 * Tests points and rectangles against a rectangle's edges and maps between absolute and 0..1
 * coordinates. The plain tests take the edges as stored, so with a negative size xMax lies below
 * xMin. The allowInverse overloads reorder copies through OrderMinMax and then run those same
 * plain tests, leaving the caller's rectangles as they were.
 */
#include "engine/math/Rect.h"

#include <ostream>

namespace engine
{
namespace
{
// The same area with non-negative width and height.
Rect OrderMinMax(Rect r)
{
    if (r.width < 0.0f)
    {
        // The corner has to move while width is still negative: x 10 with width -4 becomes x 6
        // with width 4, covering the same span.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
} // namespace

bool Rect::Contains(const Vector2& point) const
{
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(const Vector3& point) const
{
    return Contains(Vector2(point.x, point.y));
}

bool Rect::Contains(const Vector3& point, bool allowInverse) const
{
    if (!allowInverse)
        return Contains(point);
    return OrderMinMax(*this).Contains(point);
}

bool Rect::Overlaps(const Rect& other) const
{
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, const Vector2& normalizedCoords)
{
    return {Mathf::Lerp(rect.x, rect.xMax(), normalizedCoords.x),
            Mathf::Lerp(rect.y, rect.yMax(), normalizedCoords.y)};
}

Vector2 Rect::PointToNormalized(const Rect& rect, const Vector2& point)
{
    return {Mathf::InverseLerp(rect.x, rect.xMax(), point.x),
            Mathf::InverseLerp(rect.y, rect.yMax(), point.y)};
}

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}
} // namespace engine
