/*
 * Holds the data of one contact event and resolves which object was met, preferring the other
 * side's body over its collider. The Refs are read on each call, and null results are passed on to
 * the caller.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine
{
ContactPoint::ContactPoint(const Vector3& point, const Vector3& normal, float separation,
                           Collider* thisCollider, Collider* otherCollider)
    : point_(point), normal_(normal), separation_(separation), thisCollider_(thisCollider),
      otherCollider_(otherCollider)
{
}

Collision::Collision(Collider* other, Rigidbody* otherBody, std::vector<ContactPoint> contacts,
                     const Vector3& relativeVelocity)
    : collider_(other), rigidbody_(otherBody), contacts_(std::move(contacts)),
      relativeVelocity_(relativeVelocity)
{
}

GameObject* Collision::gameObject() const
{
    if (Rigidbody* rb = rigidbody_.get())
        return rb->gameObject();
    Collider* c = collider_.get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const
{
    GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const
{
    // A bad index yields a default contact with null colliders and zero separation: with two
    // contacts, both -1 and 2 end here.
    if (index < 0 || index >= contactCount())
        return ContactPoint();
    return contacts_[static_cast<size_t>(index)];
}

} // namespace engine
