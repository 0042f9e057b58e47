#pragma once
// One hit of a ray or sphere cast.
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Collider;
class Rigidbody;
class Transform;

class RaycastHit
{
public:
    RaycastHit() = default;
    RaycastHit(const Vector3& point, const Vector3& normal, float distance, Collider* collider);

    const Vector3& point() const { return point_; }
    const Vector3& normal() const { return normal_; }
    float distance() const { return distance_; }
    Collider* collider() const { return collider_.get(); }
    Rigidbody* rigidbody() const;
    // The hit body's transform when the collider has one, else the collider's: a unit made of several
    // colliders is hit as one object.
    Transform* transform() const;

private:
    Vector3 point_;
    Vector3 normal_;
    float distance_ = 0;
    Ref<Collider> collider_;
};
} // namespace engine
