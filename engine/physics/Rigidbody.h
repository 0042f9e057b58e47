#pragma once
// Rigidbody: puts its object under the physics world's control. Every collider on the object and below
// it (down to the next Rigidbody) is one compound body; trigger colliders among them move with it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine
{
namespace detail
{
class PhysicsWorld;
struct BodyImpl;
} // namespace detail

// Scene files store the integer, so the values stay as they are.
enum class ForceMode
{
    Force = 0,          // mass x distance / time^2, over the next step
    Acceleration = 5,   // distance / time^2, over the next step, mass ignored
    Impulse = 1,        // mass x distance / time, at once
    VelocityChange = 2, // distance / time, at once, mass ignored
};

enum class RigidbodyConstraints : uint32_t
{
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
    // Ours: a battle unit moves on the ground plane and turns about y only.
    PlanarYaw = FreezePositionY | FreezeRotationX | FreezeRotationZ,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a)
{
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b)
{
    return a = a | b;
}
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b)
{
    return a = a & b;
}
constexpr bool Any(RigidbodyConstraints c)
{
    return c != RigidbodyConstraints::None;
}

class Rigidbody : public Behaviour
{
public:
    ~Rigidbody() override;

    // Dynamic bodies read their velocity from the simulation; a kinematic body's is what its moves
    // imply. Setting a velocity takes effect at once (constrained axes are dropped at the next step).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    float mass() const { return mass_; }
    void SetMass(float value);
    // Linear damping: each step the velocity is multiplied by max(0, 1 - drag x step).
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    // A kinematic body is moved by game code only (MovePosition, or its transform) and pushes dynamic
    // bodies; it still raises trigger calls with static and kinematic colliders.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    // Off: the body's colliders meet nothing (no contacts, no triggers); queries still see them.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);

    // The simulated pose (the transform gets it after each step). Setting it teleports the body.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);

    // Kinematic: moves the body to the pose during the next step (dynamic bodies it meets are pushed,
    // and a trigger on it is swept along the path). Dynamic: teleports it there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Applied at the next step; ignored on a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    template <class A> void Fields(A& a)
    {
        a("mass", mass_);
        a("drag", drag_);
        a("angularDrag", angularDrag_);
        a("useGravity", useGravity_);
        a("isKinematic", isKinematic_);
        a("detectCollisions", detectCollisions_);
        a("constraints", constraints_);
    }

    // Engine-internal.
    detail::BodyImpl* impl() const { return impl_; }

private:
    friend class detail::PhysicsWorld;
    void Changed();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Velocities set while the body is not in the world, used when it joins.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    detail::BodyImpl* impl_ = nullptr;
    // Its Bullet side while it is off, kept by the world for when it comes back (a pooled object).
    detail::BodyImpl* spare_ = nullptr;
};
} // namespace engine
