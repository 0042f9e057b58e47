#pragma once
// Collider: the base of the collision shapes. A collider joins the physics world while it is enabled and
// its object is active; it belongs to the nearest Rigidbody up its hierarchy, or is static without one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Rigidbody;

namespace detail
{
class PhysicsWorld;
struct ColliderImpl;

// What a collider's Bullet shape is built from, already scaled by the object's lossy scale. Compared
// every step, so a scale tween or a changed size rebuilds the shape.
struct ShapeParams
{
    enum Kind : uint8_t
    {
        Box,
        Sphere,
        Capsule,
        ConvexMesh,
    };
    Kind kind = Box;
    Vector3 dims;          // box: half extents; mesh: the lossy scale
    float radius = 0;      // sphere, capsule
    float height = 0;      // capsule: total height, caps included
    int axis = 1;          // capsule: 0 x, 1 y, 2 z
    uint32_t revision = 0; // mesh: bumped when the points change

    friend bool operator==(const ShapeParams& a, const ShapeParams& b)
    {
        return a.kind == b.kind && a.dims.x == b.dims.x && a.dims.y == b.dims.y && a.dims.z == b.dims.z &&
               a.radius == b.radius && a.height == b.height && a.axis == b.axis && a.revision == b.revision;
    }
};
} // namespace detail

class Collider : public Behaviour
{
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);

    // Offset of the shape in the object's local space (scaled and rotated with it).
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& value);

    // Our stand-in for a physic material. Bullet multiplies the two frictions of a contact, so a unit
    // collider with friction 0 slides along every wall instead of being turned by it.
    float friction() const { return friction_; }
    void SetFriction(float value);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float value);

    // World-space box around the shape; empty (zero at the origin) while the collider is off.
    Bounds bounds() const;
    // The same box whether the collider is on or off (a path-grid area keeps its place when the
    // obstacle's collider is switched off).
    Bounds shapeBounds() const { return ComputeWorldBounds(); }

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine-internal.
    virtual void DescribeShape(detail::ShapeParams& out, const Vector3& lossyScale) const = 0;
    detail::ColliderImpl* impl() const { return impl_; }

protected:
    Collider() = default;
    // World box of the shape at the transform's current pose (bounds() of a live collider).
    virtual Bounds ComputeWorldBounds() const = 0;
    // A setter changed the shape: rebuild it now if the collider is live.
    void ShapeChanged();

    bool isTrigger_ = false;
    Vector3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0;

private:
    friend class detail::PhysicsWorld;
    detail::ColliderImpl* impl_ = nullptr;
    // Its Bullet side while it is off, kept by the world for when it comes back (a pooled object).
    detail::ColliderImpl* spare_ = nullptr;
};
} // namespace engine
