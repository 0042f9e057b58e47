/*
 * Turns radius, height and direction into a scaled capsule, and computes world bounds from that
 * same description so that both follow one set of scaling rules.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetRadius(float value)
{
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value)
{
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value)
{
    direction_ = value;
    ShapeChanged();
}

void CapsuleCollider::DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const
{
    out.kind = detail::ShapeParams::Capsule;
    // A direction outside 0 to 2 falls back to y, which also keeps the s[axis] index in range.
    int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    Vector3 s(std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z));
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    out.axis = axis;
    out.radius = std::fabs(radius_) * across;
    out.height = std::fabs(height_) * s[axis];
}

Bounds CapsuleCollider::ComputeWorldBounds() const
{
    const Transform* t = transform();
    detail::ShapeParams p;
    DescribeShape(p, t->lossyScale());
    Vector3 local;
    // Distance from the centre to a cap's centre: height 2 and radius 0.5 give 0.5. A height under
    // twice the radius gives 0, a sphere.
    local[p.axis] = std::max(0.0f, p.height * 0.5f - p.radius);
    Vector3 half = t->rotation() * local;
    // The caps are spheres, so the radius adds equally on each axis whatever the rotation.
    Vector3 ext(std::fabs(half.x) + p.radius, std::fabs(half.y) + p.radius, std::fabs(half.z) + p.radius);
    return Bounds(t->TransformPoint(center_), ext * 2.0f);
}
} // namespace engine
