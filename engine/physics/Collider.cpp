/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and
 * destruction makes the world forget it. Setters store the value before calling ShapeChanged,
 * which does nothing while impl_ is null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine
{
Collider::~Collider()
{
    // Not guarded by impl_: a collider that is off may still have a Bullet side in spare_.
    if (auto* w = detail::PhysicsWorld::Existing())
        w->ForgetCollider(this);
}

void Collider::OnEnable()
{
    detail::PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable()
{
    if (impl_)
        if (auto* w = detail::PhysicsWorld::Existing())
            w->RemoveCollider(this);
}

void Collider::ShapeChanged()
{
    if (impl_)
        if (auto* w = detail::PhysicsWorld::Existing())
            w->ColliderChanged(this);
}

void Collider::SetIsTrigger(bool value)
{
    if (isTrigger_ == value)
        return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value)
{
    center_ = value;
    ShapeChanged();
}

void Collider::SetFriction(float value)
{
    friction_ = value;
    ShapeChanged();
}

void Collider::SetBounciness(float value)
{
    bounciness_ = value;
    ShapeChanged();
}

Bounds Collider::bounds() const
{
    if (!isActiveAndEnabled())
        return Bounds();
    return ComputeWorldBounds();
}

Rigidbody* Collider::attachedRigidbody() const
{
    // A live collider answers from the body recorded in impl_; otherwise the hierarchy is
    // searched.
    if (impl_)
        return impl_->body ? impl_->body->owner : nullptr;
    return GetComponentInParent<Rigidbody>();
}
} // namespace engine
