/*
 * Answers body and transform queries from the one stored collider, looked up afresh on each call;
 * with no collider both return null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine
{
RaycastHit::RaycastHit(const Vector3& point, const Vector3& normal, float distance, Collider* collider)
    : point_(point), normal_(normal), distance_(distance), collider_(collider)
{
}

Rigidbody* RaycastHit::rigidbody() const
{
    Collider* c = collider_.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    // The body is tried first, so transform() may name a parent object rather than the collider's
    // own.
    if (Rigidbody* rb = rigidbody())
        return rb->transform();
    Collider* c = collider_.get();
    return c ? c->transform() : nullptr;
}
} // namespace engine
