#pragma once
// PathCollect: a point list placed in a level layout that units patrol or walk along, and the
// plane geometry tests that go with such lists (all in the x-y plane).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class PathCollect : public engine::Behaviour
{
public:
    std::vector<engine::Vector3> m_Path;
    bool isClosed = false;
    // m_Path is relative to this object.
    bool isLocalPosition = true;

    // The points in world space: transformed by this object's local-to-world matrix when
    // isLocalPosition, else m_Path as it stands.
    std::vector<engine::Vector3> worldPath() const;

    // Even-odd test: a ray from point towards +x crosses the closed polygon's edges an odd number
    // of times. An empty polygon contains nothing.
    static bool IsInPolygon(const engine::Vector3& point, const std::vector<engine::Vector3>& polygon);
    // The crossing of two segments as (x, y, 0). The zero vector when they do not cross within both
    // (ends included), are parallel, or both vertical or both horizontal.
    static engine::Vector3 FindIntersection(const engine::Vector3& lineAStart, const engine::Vector3& lineAEnd,
                                            const engine::Vector3& lineBStart, const engine::Vector3& lineBEnd);
    // The same, telling a crossing at the origin from none: true with outPos the crossing, else
    // false with outPos zero.
    static bool FindIntersection(const engine::Vector3& lineAStart, const engine::Vector3& lineAEnd,
                                 const engine::Vector3& lineBStart, const engine::Vector3& lineBEnd,
                                 engine::Vector3& outPos);
    // Whether (x, y) lies in the segment's bounding box, edges included.
    static bool IsInsideLine(const engine::Vector3& start, const engine::Vector3& end, float x, float y);

    template <class A> void Fields(A& a)
    {
        a("m_Path", m_Path);
        a("isClosed", isClosed);
        a("isLocalPosition", isLocalPosition);
    }
};
