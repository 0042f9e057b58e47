#pragma once
// Axis-aligned 2D rectangle: (x, y) is the minimum corner; width and height may be negative.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <iosfwd>

namespace engine
{
struct Rect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y)
    {
    }

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Moving one edge keeps the opposite edge in place.
    constexpr void SetXMin(float v)
    {
        float oldMax = xMax();
        x = v;
        width = oldMax - x;
    }
    constexpr void SetYMin(float v)
    {
        float oldMax = yMax();
        y = v;
        height = oldMax - y;
    }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr void SetPosition(const Vector2& p)
    {
        x = p.x;
        y = p.y;
    }
    constexpr void SetSize(const Vector2& s)
    {
        width = s.x;
        height = s.y;
    }
    // Keeps the size.
    constexpr void SetCenter(const Vector2& c)
    {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    constexpr void SetMin(const Vector2& v)
    {
        SetXMin(v.x);
        SetYMin(v.y);
    }
    constexpr void SetMax(const Vector2& v)
    {
        SetXMax(v.x);
        SetYMax(v.y);
    }
    constexpr void Set(float newX, float newY, float w, float h)
    {
        x = newX;
        y = newY;
        width = w;
        height = h;
    }

    // Half-open, so rectangles that share an edge never both contain a point: the min edges are
    // inside, the max edges are not.
    // Without allowInverse a rectangle with negative size contains nothing.
    bool Contains(const Vector2& point) const;
    bool Contains(const Vector3& point) const;
    bool Contains(const Vector3& point, bool allowInverse) const;
    // Strict: rectangles that only share an edge do not overlap.
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // (0, 0) -> min corner, (1, 1) -> max corner; coordinates are clamped to 0..1.
    static Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalizedCoords);
    static Vector2 PointToNormalized(const Rect& rect, const Vector2& point);
};

// Exact: a rectangle is compared as it was set, not within a tolerance.
constexpr bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Rect& r);
} // namespace engine
