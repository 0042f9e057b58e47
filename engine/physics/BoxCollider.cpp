/*
 * Describes a box to the physics world by its scaled half extents and derives its world bounds
 * from that same description.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetSize(const Vector3& value)
{
    size_ = value;
    ShapeChanged();
}

void BoxCollider::DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const
{
    out.kind = detail::ShapeParams::Box;
    Vector3 s = Vector3::Scale(size_, lossyScale) * 0.5f;
    // A mirrored object has a negative scale: size 2 at scale -3 gives -3 here, and the half
    // extent must be 3.
    out.dims = Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

Bounds BoxCollider::ComputeWorldBounds() const
{
    const Transform* t = transform();
    detail::ShapeParams p;
    DescribeShape(p, t->lossyScale());
    Quaternion q = t->rotation();
    Vector3 ax = q * Vector3(p.dims.x, 0, 0), ay = q * Vector3(0, p.dims.y, 0),
            az = q * Vector3(0, 0, p.dims.z);
    // Each rotated half axis adds its absolute share. A unit cube turned 45 degrees about y
    // reaches 0.354 + 0.354 = 0.707 along x.
    Vector3 ext(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    return Bounds(t->TransformPoint(center_), ext * 2.0f);
}
} // namespace engine
