/*
 * Answers containment, overlap, nearest-point and ray queries on an axis-aligned box, and grows
 * the box. The box is stored as centre and half-size, so the queries rebuild its two corners with
 * min() and max() and then work axis by axis. Growing to include something goes back through
 * SetMinMax, while Expand changes the half-size alone and leaves the centre in place. The ray
 * overloads all end in the one that takes an origin and a direction.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <ostream>

namespace engine
{
bool Bounds::Contains(const Vector3& p) const
{
    Vector3 lo = min();
    Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(const Vector3& point)
{
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& bounds)
{
    // Two opposite corners are enough, because each axis grows independently.
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

void Bounds::Expand(float amount)
{
    float half = amount * 0.5f;
    extents += Vector3(half, half, half);
}

void Bounds::Expand(const Vector3& amount)
{
    extents += amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& other) const
{
    Vector3 lo = min(), hi = max();
    Vector3 olo = other.min(), ohi = other.max();
    // Boxes overlap only if their intervals overlap on all three axes; a gap on one axis separates
    // them.
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const
{
    Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
            Mathf::Clamp(point.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& point) const
{
    return (ClosestPoint(point) - point).sqrMagnitude();
}

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const
{
    Vector3 d = direction.normalized();
    // A direction that normalizes to zero gives no line to follow, so the test falls back to the
    // origin alone. This path sets distance even when it returns false; the other misses leave it
    // untouched.
    if (d == Vector3::zero())
    {
        distance = 0.0f;
        return Contains(origin);
    }
    Vector3 lo = min(), hi = max();
    float tmin = -Mathf::Infinity;
    float tmax = Mathf::Infinity;
    // Slabs: the ray is inside the box where it is inside all three pairs of planes.
    for (int axis = 0; axis < 3; ++axis)
    {
        float o = origin[axis];
        float dir = d[axis];
        // Parallel to this pair of planes: dividing could give 0/0 for an origin on a face, so
        // only the origin's position decides.
        if (std::fabs(dir) < 1e-12f)
        {
            if (o < lo[axis] || o > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - o) / dir;
        float t2 = (hi[axis] - o) / dir;
        // A negative direction meets the high plane first; after the swap t1 is the entry and t2
        // the exit. From x = -3 along +x, a box spanning -1..1 gives 2 and 4.
        if (t1 > t2)
        {
            float t = t1;
            t1 = t2;
            t2 = t;
        }
        tmin = Mathf::Max(tmin, t1);
        tmax = Mathf::Min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    if (tmax < 0.0f)
        return false;
    // tmin is negative when the origin is inside, hence the floor of 0.
    distance = Mathf::Max(tmin, 0.0f);
    return true;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    return IntersectRay(ray.origin, ray.direction, distance);
}

bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

std::ostream& operator<<(std::ostream& os, const Bounds& b)
{
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}
} // namespace engine
