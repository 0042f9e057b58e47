/*
 * Forwards static physics calls to the one world behind PhysicsWorld, which keeps the state.
 * Settings are read and written without asking for a world, while scene queries and SyncTransforms
 * first ask for the existing one and, when there is none, report no hit or do nothing. Each query
 * turns its layer mask and trigger choice into one filter through MakeFilter before the world sees
 * it. The Ray and Linecast overloads only rearrange their arguments and end in the same calls.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Tags.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{
using detail::PhysicsWorld;

Vector3 Physics::gravity()
{
    return PhysicsWorld::settings().gravity;
}

void Physics::SetGravity(const Vector3& g)
{
    // Both setters call EnsureHooks before they write; the getters read the settings without it.
    PhysicsWorld::EnsureHooks();
    PhysicsWorld::settings().gravity = g;
}

bool Physics::queriesHitTriggers()
{
    return PhysicsWorld::settings().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value)
{
    PhysicsWorld::EnsureHooks();
    PhysicsWorld::settings().queriesHitTriggers = value;
}

void Physics::SyncTransforms()
{
    if (auto* w = PhysicsWorld::Existing())
        w->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // The matrix stores which layers collide, so the flag is inverted: ignore = true stores false.
    // GetIgnoreLayerCollision inverts it back.
    LayerMask::SetCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    return !LayerMask::Collides(layer1, layer2);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    // The null hit pointer marks a caller who wants only yes or no. Direction goes on as given,
    // not normalised here.
    return w &&
           w->Raycast(origin, direction, maxDistance, PhysicsWorld::MakeFilter(layerMask, query), nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    // Without a world the call is skipped and hit keeps its old contents, so read it only after
    // true.
    return w && w->Raycast(origin, direction, maxDistance, PhysicsWorld::MakeFilter(layerMask, query), &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction query)
{
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, query);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    // An empty list therefore means either no world or nothing hit.
    if (!w)
        return {};
    return w->RaycastAll(origin, direction, maxDistance, PhysicsWorld::MakeFilter(layerMask, query));
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask,
                       QueryTriggerInteraction query)
{
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, query);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction query)
{
    Vector3 d = end - start;
    float length = d.magnitude();
    // Equal end points give no direction, and the division below would be by zero; hit stays
    // unwritten.
    if (length <= 0)
        return false;
    // The length serves as both divisor and range, so the ray stops at end: from (0,0,0) to
    // (3,0,4) the length is 5, the direction (0.6,0,0.8) and maxDistance 5.
    return Raycast(start, d / length, hit, length, layerMask, query);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    if (!w)
        return {};
    return w->OverlapSphere(position, radius, PhysicsWorld::MakeFilter(layerMask, query), false);
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask,
                          QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    // Only whether the list is empty counts here, and no world means nothing is touched.
    return w && !w->OverlapSphere(position, radius, PhysicsWorld::MakeFilter(layerMask, query), true).empty();
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction query)
{
    auto* w = PhysicsWorld::Existing();
    return w && w->SphereCast(origin, radius, direction, maxDistance,
                              PhysicsWorld::MakeFilter(layerMask, query), &hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction query)
{
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, query);
}
} // namespace engine
