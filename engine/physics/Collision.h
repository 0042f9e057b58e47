#pragma once
// What OnCollisionEnter receives: the other collider, its body and the contact points, seen from the
// receiving side (normals point from the other collider toward the receiver).
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Collider;
class GameObject;
class Rigidbody;
class Transform;

class ContactPoint
{
public:
    ContactPoint() = default;
    ContactPoint(const Vector3& point, const Vector3& normal, float separation, Collider* thisCollider,
                 Collider* otherCollider);

    // Midway between the two surfaces.
    const Vector3& point() const { return point_; }
    const Vector3& normal() const { return normal_; }
    // Negative while the shapes overlap.
    float separation() const { return separation_; }
    Collider* thisCollider() const { return thisCollider_.get(); }
    Collider* otherCollider() const { return otherCollider_.get(); }

private:
    Vector3 point_;
    Vector3 normal_;
    float separation_ = 0;
    Ref<Collider> thisCollider_;
    Ref<Collider> otherCollider_;
};

class Collision
{
public:
    Collision() = default;
    Collision(Collider* other, Rigidbody* otherBody, std::vector<ContactPoint> contacts,
              const Vector3& relativeVelocity);

    Collider* collider() const { return collider_.get(); }
    Rigidbody* rigidbody() const { return rigidbody_.get(); }
    // The other body's object when it has one, else the other collider's: a unit made of several
    // colliders is met as one object.
    GameObject* gameObject() const;
    Transform* transform() const;
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    ContactPoint GetContact(int index) const;
    // The other side's velocity minus the receiver's, just before the step that made the contact.
    const Vector3& relativeVelocity() const { return relativeVelocity_; }

private:
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    std::vector<ContactPoint> contacts_;
    Vector3 relativeVelocity_;
};
} // namespace engine
