#pragma once
// Axis-aligned box: centre and half-size (extents).
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

#include <iosfwd>

namespace engine
{
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // size is the full edge lengths.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& s) { extents = s * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // Moving one corner keeps the other in place.
    constexpr void SetMin(const Vector3& v) { SetMinMax(v, max()); }
    constexpr void SetMax(const Vector3& v) { SetMinMax(min(), v); }
    constexpr void SetMinMax(const Vector3& minCorner, const Vector3& maxCorner)
    {
        extents = (maxCorner - minCorner) * 0.5f;
        center = minCorner + extents;
    }

    // Inclusive: points on the faces are inside.
    bool Contains(const Vector3& point) const;
    // Grows to include the point or box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& bounds);
    // Grows every edge by amount (half on each side).
    void Expand(float amount);
    void Expand(const Vector3& amount);
    // Inclusive: boxes that share a face intersect.
    bool Intersects(const Bounds& other) const;
    // The point itself when inside, else the nearest point on the box.
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance to the box; 0 inside.
    float SqrDistance(const Vector3& point) const;
    // Distance along the (normalized) direction to the first hit; 0 when the origin is inside.
    // False when the box is missed or lies behind the origin.
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b)
{
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Bounds& b);
} // namespace engine
