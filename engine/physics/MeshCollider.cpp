/*
 * Stores the hull's points and reports shape changes through a revision number, since the
 * description handed to physics does not contain the points.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetPoints(std::vector<Vector3> value)
{
    points_ = std::move(value);
    // Without the bump, new points at the same scale would compare equal to the old shape.
    ++revision_;
    ShapeChanged();
}

void MeshCollider::DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const
{
    out.kind = detail::ShapeParams::ConvexMesh;
    out.dims = lossyScale;
    out.revision = revision_;
}

Bounds MeshCollider::ComputeWorldBounds() const
{
    const Transform* t = transform();
    if (points_.empty())
        return Bounds(t->TransformPoint(center_), Vector3::zero());
    // Starts at a real point, so the box is not stretched to the world origin.
    Bounds b(t->TransformPoint(points_[0] + center_), Vector3::zero());
    for (const Vector3& p : points_)
        b.Encapsulate(t->TransformPoint(p + center_));
    return b;
}
} // namespace engine
