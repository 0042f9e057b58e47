#pragma once
// An oriented box: size in local units, scaled by the object's lossy scale.
#include "engine/physics/Collider.h"

namespace engine
{
class BoxCollider : public Collider
{
public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& value);

    void DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const override;

    template <class A> void Fields(A& a)
    {
        a("isTrigger", isTrigger_);
        a("center", center_);
        a("size", size_);
        a("friction", friction_);
        a("bounciness", bounciness_);
    }

protected:
    Bounds ComputeWorldBounds() const override;

private:
    Vector3 size_{1, 1, 1};
};
} // namespace engine
