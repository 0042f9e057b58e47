#pragma once
// The battle physics world (Bullet): settings and scene queries. The world is made on first use, steps
// once per fixed step (Time::fixedDeltaTime) after FixedUpdate, and is emptied by App::ResetWorld.
//
// Queries see the world as of the last step plus colliders enabled or disabled since. Transforms moved
// by game code reach the world at the next step, or at SyncTransforms().
#include <cstdint>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine
{
class Collider;

enum class QueryTriggerInteraction
{
    UseGlobal = 0, // Physics::queriesHitTriggers()
    Ignore = 1,
    Collide = 2,
};

class Physics
{
public:
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = 1e30f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Whether UseGlobal queries report trigger colliders (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Pushes transforms moved since the last step into the world now.
    static void SyncTransforms();

    // Layer collision matrix: which layers' colliders meet (layers as LayerMask numbers them).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Closest hit along the ray. A collider that contains the origin is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // A ray from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

    // Colliders that touch or lie inside the sphere, each once, in creation order. Triggers are left out
    // unless asked for.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, uint32_t layerMask = AllLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::Ignore);
    // Whether any collider on layerMask touches the sphere (the path grid's obstacle test).
    static bool CheckSphere(const Vector3& position, float radius, uint32_t layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction query = QueryTriggerInteraction::Ignore);

    // Sweeps a sphere along the ray; colliders it overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
};
} // namespace engine
