/*
 * Turns a stored point list into world space and answers plane geometry questions about polygons
 * and segments. The static tests work on x and y only and use no component state. Segment
 * intersection first finds where the two infinite lines meet, then accepts the point only if it
 * falls within both segments.
 */
#include "core/services/utils/PathCollect.h"

#include <algorithm>

#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(PathCollect);

using engine::Vector3;

std::vector<Vector3> PathCollect::worldPath() const
{
    // An empty list returns here too, before the transform is touched.
    if (!isLocalPosition || m_Path.empty())
        return m_Path;
    engine::Matrix4x4 toWorld = transform()->localToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(m_Path.size());
    for (const Vector3& p : m_Path)
        out.push_back(toWorld.MultiplyPoint3x4(p));
    return out;
}

bool PathCollect::IsInPolygon(const Vector3& point, const std::vector<Vector3>& polygon)
{
    bool inside = false;
    const size_t n = polygon.size();
    // j trails i by one and starts at the last vertex, so the closing edge is tested first. With
    // no vertices n - 1 wraps around, but the loop body never runs and j is not used.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[j];
        // An end exactly at the point's height counts as below, so a ray through a shared vertex
        // is not counted twice where the outline passes through. Horizontal edges never straddle,
        // which keeps the division below away from zero.
        bool straddles = (a.y <= point.y && b.y > point.y) || (b.y <= point.y && a.y > point.y);
        if (!straddles)
            continue;
        // For the square (0,0) to (4,4) and the point (1,1), the right edge crosses at x = 4 and
        // toggles, the left at x = 0 does not: inside.
        float crossX = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (crossX > point.x)
            inside = !inside;
    }
    return inside;
}

Vector3 PathCollect::FindIntersection(const Vector3& lineAStart, const Vector3& lineAEnd,
                                      const Vector3& lineBStart, const Vector3& lineBEnd)
{
    Vector3 out;
    // The result can be dropped because the overload zeroes out before any test.
    FindIntersection(lineAStart, lineAEnd, lineBStart, lineBEnd, out);
    return out;
}

bool PathCollect::FindIntersection(const Vector3& lineAStart, const Vector3& lineAEnd, const Vector3& lineBStart,
                                   const Vector3& lineBEnd, Vector3& outPos)
{
    outPos = Vector3::zero();
    const bool aVertical = lineAStart.x == lineAEnd.x;
    const bool bVertical = lineBStart.x == lineBEnd.x;
    const bool aHorizontal = lineAStart.y == lineAEnd.y;
    const bool bHorizontal = lineBStart.y == lineBEnd.y;
    // This also rejects collinear overlapping segments of these directions, which share more than
    // one point.
    if ((aVertical && bVertical) || (aHorizontal && bHorizontal))
        return false;

    auto slope = [](const Vector3& s, const Vector3& e) { return (e.y - s.y) / (e.x - s.x); };
    float x = 0;
    float y = 0;
    if (aVertical)
    {
        // B cannot be vertical here, so its slope has a nonzero divisor.
        float m = slope(lineBStart, lineBEnd);
        x = lineAStart.x;
        y = m * x + (lineBStart.y - m * lineBStart.x);
    }
    else if (bVertical)
    {
        float m = slope(lineAStart, lineAEnd);
        x = lineBStart.x;
        y = m * x + (lineAStart.y - m * lineAStart.x);
    }
    else
    {
        float ma = slope(lineAStart, lineAEnd);
        float mb = slope(lineBStart, lineBEnd);
        // Parallel lines never meet in one point (and would divide by zero below).
        if (ma == mb)
            return false;
        // Example: (0,0)-(2,2) and (0,2)-(2,0) give slopes 1 and -1, intercepts 0 and 2, so x = 2
        // / 2 = 1 and y = 1.
        float ca = lineAStart.y - ma * lineAStart.x;
        float cb = lineBStart.y - mb * lineBStart.x;
        x = (cb - ca) / (ma - mb);
        // The height from the second line: a horizontal second segment (a screen edge) then gets its
        // exact height, which its inclusive bounds test needs (the first line's steep slope would
        // round it off the edge).
        y = mb * x + cb;
    }
    // The point already lies on both lines, so a bounding box test is enough to place it within
    // each segment.
    if (!IsInsideLine(lineAStart, lineAEnd, x, y) || !IsInsideLine(lineBStart, lineBEnd, x, y))
        return false;
    outPos = Vector3(x, y, 0);
    return true;
}

bool PathCollect::IsInsideLine(const Vector3& start, const Vector3& end, float x, float y)
{
    return x >= std::min(start.x, end.x) && x <= std::max(start.x, end.x) && y >= std::min(start.y, end.y) &&
           y <= std::max(start.y, end.y);
}
