#pragma once
// A convex hull of points given in local space (scaled with the object). Always convex: concave meshes
// are not supported. Without points it is a single point at the object's origin.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine
{
class MeshCollider : public Collider
{
public:
    const std::vector<Vector3>& points() const { return points_; }
    void SetPoints(std::vector<Vector3> value);
    // Always true (every mesh collider is a convex hull); scene files still set it on triggers.
    bool convex() const { return true; }

    void DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const override;

    template <class A> void Fields(A& a)
    {
        a("isTrigger", isTrigger_);
        a("points", points_);
        a("friction", friction_);
        a("bounciness", bounciness_);
    }

protected:
    Bounds ComputeWorldBounds() const override;

private:
    std::vector<Vector3> points_;
    uint32_t revision_ = 1;
};
} // namespace engine
