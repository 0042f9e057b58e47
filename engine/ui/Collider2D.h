#pragma once
// 2D colliders on UI objects (drop targets, touch shapes) and the overlap queries over them.
// Shapes live in the object's local x/y plane (offset, size, radius, points in local units) and are
// tested in world x/y after the object's transform; the world z is the collider's depth. Queries
// take a layer mask (1 << object layer) and a depth range, and return colliders by increasing depth
// (ties in enable order). Disabled colliders and inactive objects are never found.
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine
{
class Collider2D : public Behaviour
{
public:
    Vector2 offset;
    bool isTrigger = false;

    // The shape in world x/y: a polygon (boxes, polygons) or a circle.
    virtual bool IsCircle() const { return false; }
    virtual void WorldPolygon(std::vector<Vector2>& out) const;
    virtual void WorldCircle(Vector2& center, float& radius) const;

    bool OverlapPoint(const Vector2& point) const;
    bool OverlapCircle(const Vector2& center, float radius) const;
    // A box of the given full size turned by angle degrees about its centre.
    bool OverlapBox(const Vector2& center, const Vector2& size, float angle) const;
    float depth() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    template <class A> void ColliderFields(A& a)
    {
        a("offset", offset);
        a("isTrigger", isTrigger);
    }
};

class BoxCollider2D : public Collider2D
{
public:
    Vector2 size{1, 1};
    void WorldPolygon(std::vector<Vector2>& out) const override;
    template <class A> void Fields(A& a)
    {
        ColliderFields(a);
        a("size", size);
    }
};

class CircleCollider2D : public Collider2D
{
public:
    float radius = 0.5f;
    bool IsCircle() const override { return true; }
    // The radius scales with the larger of the object's world x/y scales.
    void WorldCircle(Vector2& center, float& radius) const override;
    template <class A> void Fields(A& a)
    {
        ColliderFields(a);
        a("radius", radius);
    }
};

class PolygonCollider2D : public Collider2D
{
public:
    // One closed path, local units.
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    void WorldPolygon(std::vector<Vector2>& out) const override;
    template <class A> void Fields(A& a)
    {
        ColliderFields(a);
        a("points", points);
    }
};

class Physics2D
{
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kMinDepth = -std::numeric_limits<float>::infinity();
    static constexpr float kMaxDepth = std::numeric_limits<float>::infinity();

    static Collider2D* OverlapPoint(const Vector2& point, int layerMask = kAllLayers,
                                    float minDepth = kMinDepth, float maxDepth = kMaxDepth);
    static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = kAllLayers,
                                                    float minDepth = kMinDepth, float maxDepth = kMaxDepth);
    static Collider2D* OverlapCircle(const Vector2& point, float radius, int layerMask = kAllLayers,
                                     float minDepth = kMinDepth, float maxDepth = kMaxDepth);
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                     int layerMask = kAllLayers, float minDepth = kMinDepth,
                                                     float maxDepth = kMaxDepth);
    // size is the full size; angle in degrees.
    static Collider2D* OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                  int layerMask = kAllLayers, float minDepth = kMinDepth,
                                  float maxDepth = kMaxDepth);
    static std::vector<Collider2D*> OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask = kAllLayers, float minDepth = kMinDepth,
                                                  float maxDepth = kMaxDepth);
};
} // namespace engine
