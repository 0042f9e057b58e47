/*
 * Stores a body's settings in component fields and passes work to its Bullet state through impl_
 * while that is set. With impl_ null, velocities go to and come from the fields, the pose is the
 * transform's, and forces and moves are dropped. Setters that end in Changed() have the world take
 * up the new value at once if the body is in it. Force and move calls touch no Bullet object: they
 * fill accumulators and targets in impl_ that wait for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{
REGISTER_COMPONENT(Rigidbody);

namespace
{
btVector3 Bt(const Vector3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vector3 Of(const btVector3& v)
{
    return Vector3(v.x(), v.y(), v.z());
}
} // namespace

Rigidbody::~Rigidbody()
{
    // Runs whatever impl_ holds, because the world may still keep a spare_ for a body that is off.
    // Existing() can return null, and then there is nothing to forget.
    if (auto* w = detail::PhysicsWorld::Existing())
        w->ForgetBody(this);
}

void Rigidbody::OnEnable()
{
    detail::PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable()
{
    if (impl_)
        if (auto* w = detail::PhysicsWorld::Existing())
            w->RemoveBody(this);
}

void Rigidbody::Changed()
{
    if (impl_)
        detail::PhysicsWorld::Get().BodyChanged(this);
}

Vector3 Rigidbody::velocity() const
{
    if (!impl_)
        return velocity_;
    // The velocity may be waiting to be worked out from the body's moves, so it is resolved before
    // Bullet is read; this const getter can therefore cause work in the world.
    if (impl_->velocityPending)
        detail::PhysicsWorld::Get().ResolveVelocity(impl_);
    return Of(impl_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v)
{
    if (!impl_)
    {
        velocity_ = v;
        return;
    }
    // Ignored on a kinematic body in the world, whose velocity comes from its moves. Out of the
    // world the value is stored above even when the body is kinematic.
    if (!isKinematic_)
        impl_->body->setLinearVelocity(Bt(v));
}

Vector3 Rigidbody::angularVelocity() const
{
    if (!impl_)
        return angularVelocity_;
    if (impl_->velocityPending)
        detail::PhysicsWorld::Get().ResolveVelocity(impl_);
    return Of(impl_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w)
{
    if (!impl_)
    {
        angularVelocity_ = w;
        return;
    }
    if (!isKinematic_)
        impl_->body->setAngularVelocity(Bt(w));
}

void Rigidbody::SetMass(float value)
{
    // Zero, negative and NaN all fail the comparison and become 1e-7, so Bullet is not handed a
    // mass of 0, which it takes to mean an immovable body.
    mass_ = value > 1e-7f ? value : 1e-7f;
    Changed();
}

void Rigidbody::SetDrag(float value)
{
    // A negative drag would speed the body up: -1 with a step of 0.02 gives a factor of 1.02 per
    // step.
    drag_ = value < 0 ? 0 : value;
}
void Rigidbody::SetAngularDrag(float value)
{
    angularDrag_ = value < 0 ? 0 : value;
}
void Rigidbody::SetMaxAngularVelocity(float value)
{
    maxAngularVelocity_ = value < 0 ? 0 : value;
}
void Rigidbody::SetUseGravity(bool value)
{
    useGravity_ = value;
}

void Rigidbody::SetIsKinematic(bool value)
{
    if (isKinematic_ == value)
        return;
    isKinematic_ = value;
    // A body let go starts from rest (what its moves implied is not a velocity of its own).
    if (impl_ && !value)
    {
        // The flag has to go along with the speeds: left set, the next velocity() would call
        // ResolveVelocity instead of simply returning the zeros written here.
        impl_->velocityPending = false;
        impl_->body->setLinearVelocity(btVector3(0, 0, 0));
        impl_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    Changed();
}

void Rigidbody::SetDetectCollisions(bool value)
{
    if (detectCollisions_ == value)
        return;
    detectCollisions_ = value;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value)
{
    if (constraints_ == value)
        return;
    constraints_ = value;
    Changed();
}

Vector3 Rigidbody::position() const
{
    return impl_ ? Of(impl_->body->getWorldTransform().getOrigin()) : transform()->position();
}

Quaternion Rigidbody::rotation() const
{
    if (!impl_)
        return transform()->rotation();
    btQuaternion q = impl_->body->getWorldTransform().getRotation();
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

void Rigidbody::SetPosition(const Vector3& p)
{
    // The transform is written first because TeleportBody is passed no pose, only the body.
    transform()->SetPosition(p);
    if (impl_)
        detail::PhysicsWorld::Get().TeleportBody(impl_);
}

void Rigidbody::SetRotation(const Quaternion& q)
{
    transform()->SetRotation(q);
    if (impl_)
        detail::PhysicsWorld::Get().TeleportBody(impl_);
}

void Rigidbody::MovePosition(const Vector3& position)
{
    if (!impl_)
        return;
    // Only a target is noted, so a second call before the step replaces the first. Position and
    // rotation have separate flags, and either can be given alone.
    impl_->movePos = position;
    impl_->hasMovePos = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    if (!impl_)
        return;
    impl_->moveRot = rotation;
    impl_->hasMoveRot = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (!impl_ || isKinematic_)
        return;
    btVector3 f = Bt(force);
    // Each mode has its own sum because the units differ, and mass is not applied here. Calls add
    // up: two Force calls of 10 along z leave 20 in impl_->force.
    switch (mode)
    {
    case ForceMode::Force:
        impl_->force += f;
        break;
    case ForceMode::Acceleration:
        impl_->accel += f;
        break;
    case ForceMode::Impulse:
        impl_->impulse += f;
        break;
    case ForceMode::VelocityChange:
        impl_->deltaV += f;
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode)
{
    // The local force is turned into world space with the rotation at the time of the call;
    // turning the body afterwards does not redirect it.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (!impl_ || isKinematic_)
        return;
    btVector3 t = Bt(torque);
    switch (mode)
    {
    case ForceMode::Force:
        impl_->torque += t;
        break;
    case ForceMode::Acceleration:
        impl_->angAccel += t;
        break;
    case ForceMode::Impulse:
        impl_->angImpulse += t;
        break;
    case ForceMode::VelocityChange:
        impl_->angDeltaV += t;
        break;
    }
}
} // namespace engine
