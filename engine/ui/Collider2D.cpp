/*
 * Finds the enabled colliders that a point, circle or box touches in world x/y, ordered by world
 * z. Colliders join a shared list on enable and leave it on disable; each Physics2D call hands a
 * shape test to Query, which filters that list by state, layer and depth before running the test.
 * The overlap methods ask IsCircle which world shape to fetch, so a subclass must override
 * WorldCircle or WorldPolygon to match its answer. The single-result calls build the full list and
 * take its front, so they cost as much as the All versions.
 */
#include "engine/ui/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISystem.h"

namespace engine
{
namespace
{
Vector2 ToWorld(const Transform* t, const Vector2& local)
{
    return Vector2(t->TransformPoint(Vector3(local.x, local.y, 0)));
}

float Cross(const Vector2& a, const Vector2& b)
{
    // Positive when b lies counter-clockwise from a, zero when they are parallel.
    return a.x * b.y - a.y * b.x;
}

// Even-odd rule; points on an edge count as inside.
bool PointInPolygon(const std::vector<Vector2>& poly, const Vector2& p)
{
    const size_t n = poly.size();
    // Also covers the empty polygon of the base class, for which n - 1 below would wrap around.
    if (n < 3)
        return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested as well.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector2 &a = poly[i], &b = poly[j];
        Vector2 ab = b - a, ap = p - a;
        if (std::fabs(Cross(ab, ap)) < 1e-6f && Vector2::Dot(ap, ab) >= 0 &&
            Vector2::Dot(ap, ab) <= Vector2::Dot(ab, ab))
            return true;
        // Counts edges crossed by a ray going right from p. Exactly one end must be above p.y, so
        // a corner shared by two edges is not counted twice and b.y - a.y cannot be zero. For (1,
        // 1) in a square from (0, 0) to (2, 2), only the right edge counts, and one crossing means
        // inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float DistanceToSegment(const Vector2& p, const Vector2& a, const Vector2& b)
{
    Vector2 ab = b - a;
    float len = Vector2::Dot(ab, ab);
    // len is the squared length, so t is the fraction along the segment. From (0, 0) to (4, 0)
    // with p at (6, 0), t is 24 / 16, clamped to 1, and the distance is 2. A segment of no length
    // measures to a.
    float t = len > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len) : 0;
    return (p - (a + ab * t)).magnitude();
}

bool SegmentsCross(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d)
{
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    // A proper crossing: c and d lie on opposite sides of ab, and a and b on opposite sides of cd.
    // Touching ends and collinear segments give a zero and are left to the check below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto on = [](const Vector2& p, const Vector2& q, const Vector2& r)
    {
        // A zero cross product only puts r on the endless line through p and q; the bounds limit
        // it to the segment.
        return std::fabs(Cross(q - p, r - p)) < 1e-6f && std::min(p.x, q.x) - 1e-6f <= r.x &&
               r.x <= std::max(p.x, q.x) + 1e-6f && std::min(p.y, q.y) - 1e-6f <= r.y &&
               r.y <= std::max(p.y, q.y) + 1e-6f;
    };
    return on(a, b, c) || on(a, b, d) || on(c, d, a) || on(c, d, b);
}

bool PolygonsOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b)
{
    if (a.size() < 3 || b.size() < 3)
        return false;
    // Catches one polygon lying wholly inside the other, where no edges cross. One corner of each
    // is enough, since any other overlap shows up as an edge crossing below.
    if (PointInPolygon(b, a[0]) || PointInPolygon(a, b[0]))
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (SegmentsCross(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]))
                return true;
    return false;
}

bool CircleOverlapsPolygon(const Vector2& c, float r, const std::vector<Vector2>& poly)
{
    // A circle well inside a large polygon may reach no edge, so its centre is tested first.
    if (PointInPolygon(poly, c))
        return true;
    for (size_t i = 0; i < poly.size(); ++i)
        if (DistanceToSegment(c, poly[i], poly[(i + 1) % poly.size()]) <= r)
            return true;
    return false;
}

std::vector<Vector2> BoxPolygon(const Vector2& center, const Vector2& size, float angle)
{
    float rad = angle * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    Vector2 h = size * 0.5f;
    std::vector<Vector2> out;
    // Corners go round in order, because the polygon tests join neighbours into edges. A positive
    // angle turns counter-clockwise: with size (2, 2) and 90 degrees, corner (-1, -1) moves to (1,
    // -1).
    for (Vector2 k : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        out.push_back(center + Vector2(k.x * cs - k.y * sn, k.x * sn + k.y * cs));
    return out;
}

std::vector<Collider2D*> Query(int layerMask, float minDepth, float maxDepth,
                               const std::function<bool(Collider2D&)>& test)
{
    std::vector<Collider2D*> out;
    // Iterates over a copy, so a change to the registered list during a test does not disturb the
    // loop.
    auto all = ui_detail::R().colliders;
    for (Collider2D* c : all)
    {
        if (!c->isActiveAndEnabled())
            continue;
        // Layer 5 needs bit 32 of the mask. The unsigned cast keeps the shift well defined for the
        // all-layers value of -1, and the & 31 keeps the shift count within the 32-bit width.
        if (!((static_cast<uint32_t>(layerMask) >> (c->gameObject()->layer() & 31)) & 1u))
            continue;
        float z = c->depth();
        // Both ends of the range are included.
        if (z < minDepth || z > maxDepth)
            continue;
        if (test(*c))
            out.push_back(c);
    }
    // Stable, so colliders at equal depth stay in the order of the shared list.
    std::stable_sort(out.begin(), out.end(),
                     [](Collider2D* a, Collider2D* b) { return a->depth() < b->depth(); });
    return out;
}
} // namespace

void Collider2D::OnEnable()
{
    ui_detail::EnsureInstalled();
    ui_detail::Add(ui_detail::R().colliders, this);
}

void Collider2D::OnDisable()
{
    ui_detail::Remove(ui_detail::R().colliders, this);
}

float Collider2D::depth() const
{
    return transform()->position().z;
}

void Collider2D::WorldPolygon(std::vector<Vector2>& out) const
{
    // With no points every overlap test fails, so a collider that supplies no shape is not found.
    out.clear();
}

void Collider2D::WorldCircle(Vector2& center, float& radius) const
{
    center = ToWorld(transform(), offset);
    radius = 0;
}

bool Collider2D::OverlapPoint(const Vector2& point) const
{
    if (IsCircle())
    {
        Vector2 c;
        float r;
        WorldCircle(c, r);
        // Compares squares to avoid a root; a point exactly on the rim counts as a hit.
        return (point - c).sqrMagnitude() <= r * r;
    }
    std::vector<Vector2> poly;
    WorldPolygon(poly);
    return PointInPolygon(poly, point);
}

bool Collider2D::OverlapCircle(const Vector2& center, float radius) const
{
    if (IsCircle())
    {
        Vector2 c;
        float r;
        WorldCircle(c, r);
        // Circles of radius 1 and 2 overlap up to and including a centre distance of 3.
        return (center - c).magnitude() <= r + radius;
    }
    std::vector<Vector2> poly;
    WorldPolygon(poly);
    return CircleOverlapsPolygon(center, radius, poly);
}

bool Collider2D::OverlapBox(const Vector2& center, const Vector2& size, float angle) const
{
    std::vector<Vector2> box = BoxPolygon(center, size, angle);
    if (IsCircle())
    {
        Vector2 c;
        float r;
        WorldCircle(c, r);
        // The roles are swapped here: the query box is the polygon and the collider is the circle.
        return CircleOverlapsPolygon(c, r, box);
    }
    std::vector<Vector2> poly;
    WorldPolygon(poly);
    return PolygonsOverlap(poly, box);
}

void BoxCollider2D::WorldPolygon(std::vector<Vector2>& out) const
{
    out.clear();
    Vector2 h = size * 0.5f;
    // The offset is added before the transform, so it turns and scales with the object.
    for (Vector2 k : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        out.push_back(ToWorld(transform(), offset + k));
}

void CircleCollider2D::WorldCircle(Vector2& center, float& r) const
{
    center = ToWorld(transform(), offset);
    Vector3 s = transform()->lossyScale();
    // The absolute values keep the radius positive on mirrored objects: radius 0.5 under scale
    // (-3, 2) becomes 1.5.
    r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

void PolygonCollider2D::WorldPolygon(std::vector<Vector2>& out) const
{
    out.clear();
    for (const Vector2& p : points)
        out.push_back(ToWorld(transform(), offset + p));
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask, float minDepth, float maxDepth)
{
    auto all = OverlapPointAll(point, layerMask, minDepth, maxDepth);
    // The front has the smallest world z among the hits; null means nothing was hit.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask, float minDepth,
                                                    float maxDepth)
{
    return Query(layerMask, minDepth, maxDepth, [&](Collider2D& c) { return c.OverlapPoint(point); });
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask, float minDepth,
                                     float maxDepth)
{
    auto all = OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask,
                                                     float minDepth, float maxDepth)
{
    return Query(layerMask, minDepth, maxDepth,
                 [&](Collider2D& c) { return c.OverlapCircle(point, radius); });
}

Collider2D* Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle, int layerMask,
                                  float minDepth, float maxDepth)
{
    auto all = OverlapBoxAll(point, size, angle, layerMask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask, float minDepth, float maxDepth)
{
    return Query(layerMask, minDepth, maxDepth,
                 [&](Collider2D& c) { return c.OverlapBox(point, size, angle); });
}
} // namespace engine
