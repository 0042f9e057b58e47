#pragma once
// A sphere; its radius scales with the largest axis of the object's lossy scale.
#include "engine/physics/Collider.h"

namespace engine
{
class SphereCollider : public Collider
{
public:
    float radius() const { return radius_; }
    void SetRadius(float value);

    void DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const override;

    template <class A> void Fields(A& a)
    {
        a("isTrigger", isTrigger_);
        a("center", center_);
        a("radius", radius_);
        a("friction", friction_);
        a("bounciness", bounciness_);
    }

protected:
    Bounds ComputeWorldBounds() const override;

private:
    float radius_ = 0.5f;
};
} // namespace engine
