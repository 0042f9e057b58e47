#pragma once
// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z). height is the total length, caps
// included; below 2 x radius it is a sphere. The radius scales with the larger of the other two axes.
#include "engine/physics/Collider.h"

namespace engine
{
class CapsuleCollider : public Collider
{
public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    void SetDirection(int value);

    void DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const override;

    template <class A> void Fields(A& a)
    {
        a("isTrigger", isTrigger_);
        a("center", center_);
        a("radius", radius_);
        a("height", height_);
        a("direction", direction_);
        a("friction", friction_);
        a("bounciness", bounciness_);
    }

protected:
    Bounds ComputeWorldBounds() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};
} // namespace engine
