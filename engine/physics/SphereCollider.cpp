/*
 * Turns the radius and the object's scale into a world-size sphere; the bounds go through
 * DescribeShape too, so they match the physics shape.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float value)
{
    radius_ = value;
    ShapeChanged();
}

void SphereCollider::DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const
{
    out.kind = detail::ShapeParams::Sphere;
    // Absolute values keep mirrored scales positive: radius 0.5 at scale (1, -3, 2) gives 1.5, and
    // bounds 3 wide.
    float s = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    out.radius = std::fabs(radius_) * s;
}

Bounds SphereCollider::ComputeWorldBounds() const
{
    const Transform* t = transform();
    detail::ShapeParams p;
    DescribeShape(p, t->lossyScale());
    return Bounds(t->TransformPoint(center_), Vector3::one() * (2.0f * p.radius));
}
} // namespace engine
