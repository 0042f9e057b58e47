/*
 * Answers rays, sphere overlaps and sphere casts against the Bullet world, limited by layer mask
 * and trigger choice. A query brings the world up to date first, and casts are then cut to the
 * broadphase bounds before Bullet runs with one of the callback structs. Filtering happens twice:
 * on the whole object in the broadphase, then on the single collider that Resolve finds for the
 * part hit. Rays that only need yes or no take a shorter path through a cache keyed by revision_
 * and a grid of static colliders, and must give the same answer as the full test.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/physics/ObstacleRays.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail
{
namespace
{
// Lowers m_closestHitFraction with each hit taken, so later ones must be strictly nearer. It
// starts at 1, so a hit exactly at the end of the ray is refused, and of two equal hits the first
// reported stays.
struct ClosestRay : public btCollisionWorld::RayResultCallback
{
    PhysicsWorld::QueryFilter filter;
    ColliderImpl* best = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PhysicsWorld::Accepts(TagOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // For a compound, Bullet puts the child index in m_triangleIndex, which Resolve looks up
        // in the body's solids. For an object with a collider of its own, Resolve ignores the
        // index, so a mesh's triangle number does no harm.
        ColliderImpl* ci = PhysicsWorld::Resolve(
            TagOf(r.m_collisionObject), r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!ci || !PhysicsWorld::Accepts(ci, filter) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = ci;
        // A normal in the object's frame is only rotated, not translated, to bring it to world
        // space.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

// Any hit the filter takes ends the test: Bullet skips the objects left (and a compound's or mesh's
// remaining parts) once the closest fraction is 0. Until that first hit it runs exactly as ClosestRay,
// so the answer is the same as whether ClosestRay found anything.
struct AnyRay : public btCollisionWorld::RayResultCallback
{
    PhysicsWorld::QueryFilter filter;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return !found && PhysicsWorld::Accepts(TagOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override
    {
        // A hit can still be reported after the first one, and must not replace it.
        if (found)
            return 0;
        ColliderImpl* ci = PhysicsWorld::Resolve(
            TagOf(r.m_collisionObject), r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!ci || !PhysicsWorld::Accepts(ci, filter) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        found = true;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = 0;
        return 0;
    }
};

// Keeps one hit per collider, the nearest, in no particular order; RaycastAll sorts them. The
// closest fraction is never lowered, so Bullet does not cut the ray short at a hit.
struct AllRay : public btCollisionWorld::RayResultCallback
{
    struct Hit
    {
        ColliderImpl* ci;
        float fraction;
        btVector3 normal;
    };
    PhysicsWorld::QueryFilter filter;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PhysicsWorld::Accepts(TagOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        ColliderImpl* ci = PhysicsWorld::Resolve(
            TagOf(r.m_collisionObject), r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!ci || !PhysicsWorld::Accepts(ci, filter))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        // A mesh can report several triangles, and two parts can resolve to one collider, so a
        // repeat only replaces the stored hit when it is nearer.
        for (auto& h : hits)
            if (h.ci == ci)
            {
                if (r.m_hitFraction < h.fraction)
                    h = {ci, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        hits.push_back({ci, r.m_hitFraction, n});
        return m_closestHitFraction; // keep the full length: every hit is wanted
    }
};

struct ClosestSweep : public btCollisionWorld::ConvexResultCallback
{
    PhysicsWorld::QueryFilter filter;
    // Borrowed, and must outlive the sweep; null skips nothing.
    const std::vector<ColliderImpl*>* skip = nullptr;
    ColliderImpl* best = nullptr;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PhysicsWorld::Accepts(TagOf(proxy), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        ColliderImpl* ci = PhysicsWorld::Resolve(
            TagOf(r.m_hitCollisionObject), r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!ci || !PhysicsWorld::Accepts(ci, filter) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // Leaves without lowering the fraction, so a skipped collider cannot hide one further
        // along.
        if (skip && std::find(skip->begin(), skip->end(), ci) != skip->end())
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = ci;
        // Bullet gives this point in world space for convex sweeps, despite its name, so it needs
        // no transform.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};
} // namespace

// ---- queries ----

PhysicsWorld::QueryFilter PhysicsWorld::MakeFilter(uint32_t layerMask, QueryTriggerInteraction q)
{
    QueryFilter f;
    f.layers = layerMask;
    f.triggers = q == QueryTriggerInteraction::Collide ||
                 (q == QueryTriggerInteraction::UseGlobal && settings().queriesHitTriggers);
    return f;
}

// A coarse test for a body: one matching layer among its solids lets the whole object through.
// With a mask of 0b100 and solidLayers of 0b110 the body passes, but a hit on its layer 1 collider
// must still be refused by the other overload.
bool PhysicsWorld::Accepts(const ObjectTag* tag, const QueryFilter& f)
{
    if (!tag)
        return false;
    if (tag->collider)
        return Accepts(tag->collider, f);
    return tag->body && (tag->body->solidLayers & f.layers) != 0;
}

// The layer must be 0 to 31, or the shift is undefined. Layer 5 with mask 0x20 gives 0x20 >> 5 =
// 1, a match.
bool PhysicsWorld::Accepts(const ColliderImpl* c, const QueryFilter& f)
{
    return c && ((f.layers >> c->layer) & 1u) && (f.triggers || !c->trigger);
}

// Cuts the ray against the box one axis at a time, keeping the overlap of the three distance
// ranges. Returns the distance at which it leaves the box, or -1 when it misses; dir must be of
// unit length. Only the far end is cut: for x bounds of -10.1 to 10.1, a ray from x = 20 along -x
// enters at 9.9 and leaves at 30.1, and 30.1 is returned.
float PhysicsWorld::ClipToWorld(const btVector3& origin, const btVector3& dir, float maxDistance,
                                float pad) const
{
    // Written as a negation so that NaN is refused too. Infinity is accepted and comes out finite,
    // since a unit direction crosses at least one pair of faces.
    if (!(maxDistance > 0))
        return -1;
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    // The pad is the radius of a swept sphere, whose surface can touch something while its centre
    // runs outside the bounds.
    btVector3 grow(pad + 0.1f, pad + 0.1f, pad + 0.1f);
    lo -= grow;
    hi += grow;
    float tEnter = 0, tExit = maxDistance;
    for (int axis = 0; axis < 3; ++axis)
    {
        float o = origin[axis], d = dir[axis];
        // Almost parallel to these faces: dividing would give huge or undefined distances, so only
        // the start position decides.
        if (std::fabs(d) < 1e-12f)
        {
            if (o < lo[axis] || o > hi[axis])
                return -1;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
        if (tExit < tEnter)
            return -1;
    }
    return tExit;
}

// The part of a ray inside the world, after bringing the world up to date; false when there is none.
bool PhysicsWorld::RaySegment(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from,
                              btVector3& to, float& length)
{
    Flush();
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero())
        return false;
    from = ToBt(origin);
    btVector3 d = ToBt(dir);
    length = ClipToWorld(from, d, maxDistance, 0);
    // The outputs are meaningful only when true is returned; here from and length are already
    // written.
    if (length <= 0)
        return false;
    to = from + d * length;
    return true;
}

// Looks in one cache slot chosen by hash, and runs the test on a miss. The segment must come from
// an up-to-date world, as RaySegment leaves it, because nothing is flushed here.
bool PhysicsWorld::RayBlocked(const btVector3& from, const btVector3& to, QueryFilter f)
{
    RayAnswer key;
    for (int i = 0; i < 3; ++i)
    {
        key.from[i] = from[i];
        key.to[i] = to[i];
    }
    key.filter = f;
    uint32_t bits[6];
    std::memcpy(bits, key.from, sizeof(key.from));
    std::memcpy(bits + 3, key.to, sizeof(key.to));
    uint32_t h = f.layers * 2654435761u + f.triggers;
    for (uint32_t b : bits)
        h = (h ^ b) * 16777619u;
    // Different rays may share a slot. The whole key is compared, so a clash costs a repeated test
    // and never a wrong answer.
    RayAnswer& slot = rayAnswers_[(h ^ (h >> 15)) % rayAnswers_.size()];
    // Bit for bit: the test's answer depends on the bits of the segment.
    if (slot.revision == revision_ && slot.filter.layers == f.layers && slot.filter.triggers == f.triggers &&
        std::memcmp(slot.from, key.from, sizeof(key.from)) == 0 && std::memcmp(slot.to, key.to, sizeof(key.to)) == 0)
        return slot.hit;
    // One callback serves both routes: when the grid may not answer for this filter, or its
    // RayTest returns false, the same callback goes on to Bullet's test.
    AnyRay cb;
    cb.filter = f;
    // Must match the flag in Raycast and BulletRayBlocked: another convex cast could decide a
    // grazing ray differently.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Nothing on a body can block it: only the static colliders along it are asked.
    if (!ObstaclesAnswer(f) || !Obstacles(f.layers).RayTest(from, to, f.layers, f.triggers, cb))
        world_->rayTest(from, to, cb);
    // Raising revision_, as a step or a sync does, makes older answers miss, so the cache needs no
    // clearing.
    key.revision = revision_;
    key.hit = cb.found;
    slot = key;
    return cb.found;
}

// Builds the grid on first use and again when its layers or their static colliders change. The
// layer set only grows: after requests for layer 3 and then 5 it holds both, and a later request
// for 3 alone reuses it.
ObstacleGrid& PhysicsWorld::Obstacles(uint32_t layers)
{
    if (!obstacles_)
        obstacles_ = std::make_unique<ObstacleGrid>();
    // The layers asked for so far; the sum of their counts moves with any change on them.
    const uint32_t filed = obstacles_->layers() | layers;
    uint64_t revision = 0;
    // Visits the set bits from the lowest: 0b101000 gives layer 3, then 5.
    for (uint32_t m = filed; m; m &= m - 1)
        revision += staticRevision_[std::countr_zero(m)];
    // The layers are compared as well, since adding one whose count is 0 leaves the sum unchanged.
    if (filed != obstacles_->layers() || revision != obstacles_->builtFrom())
    {
        std::vector<ObstacleGrid::Object> objects;
        // The grid is handed plain pointers to static objects, so a static collider that goes away
        // must change its layer's count before the next query.
        for (const auto& c : colliders_)
            if (c->object && !c->body && ((filed >> c->layer) & 1u))
                objects.push_back({c->object.get(), c->layer, c->trigger});
        obstacles_->Build(objects);
        obstacles_->SetBuiltFrom(filed, revision);
    }
    return *obstacles_;
}

// Keeps a layer's bit in bodyLayers_ set exactly while its count is above zero. A negative delta
// works through unsigned wrap-around (3 plus -1 gives 2), but the count must not be taken below
// zero, or it becomes huge and the bit stays set.
void PhysicsWorld::CountBodyLayer(int layer, int delta)
{
    uint32_t& n = bodyLayerCount_[layer];
    n += delta;
    bodyLayers_ = n ? bodyLayers_ | 1u << layer : bodyLayers_ & ~(1u << layer);
}

bool PhysicsWorld::SegmentOf(const Vector3& origin, const Vector3& dir, float maxDistance, btVector3& from,
                             btVector3& to)
{
    float length = 0;
    return RaySegment(origin, dir, maxDistance, from, to, length);
}

// The test of RayBlocked without cache or grid. It does not flush; SegmentOf does so while making
// the segment.
bool PhysicsWorld::BulletRayBlocked(const btVector3& from, const btVector3& to, QueryFilter f)
{
    AnyRay cb;
    cb.filter = f;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, cb);
    return cb.found;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, QueryFilter f,
                           RaycastHit* hit)
{
    btVector3 from, to;
    float length = 0;
    if (!RaySegment(origin, direction, maxDistance, from, to, length))
        return false;
    // Without a hit to fill in, any blocker will do, so the cached path can answer.
    if (!hit)
        return RayBlocked(from, to, f);
    ClosestRay cb;
    cb.filter = f;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, cb);
    if (!cb.best)
        return false;
    // The fraction is of the clipped segment, so it is scaled by length, not maxDistance: with a
    // length of 10 out of 1000 asked for, fraction 0.5 is a distance of 5.
    if (hit)
        *hit = RaycastHit(FromBt(from.lerp(to, cb.m_closestHitFraction)), FromBt(cb.normal.normalized()),
                          cb.m_closestHitFraction * length, cb.best->owner);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, QueryFilter f)
{
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length = 0;
    if (!RaySegment(origin, direction, maxDistance, from, to, length))
        return out;
    AllRay cb;
    cb.filter = f;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, cb);
    // Equal distances are ordered by id, so the result does not depend on the order in which
    // Bullet visits objects.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRay::Hit& x, const AllRay::Hit& y)
              { return x.fraction != y.fraction ? x.fraction < y.fraction : x.ci->id < y.ci->id; });
    for (auto& h : cb.hits)
        out.emplace_back(FromBt(from.lerp(to, h.fraction)), FromBt(h.normal.normalized()),
                         h.fraction * length, h.ci->owner);
    return out;
}

namespace
{
// Gathers objects whose boxes meet the query's box. Their shapes may still be apart, so
// OverlapSphere tests each piece afterwards.
struct Candidates : public btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
} // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, QueryFilter f,
                                                   bool firstOnly)
{
    std::vector<Collider*> out;
    if (radius < 0)
        return out;
    Flush();
    // A radius of 0 is allowed and grows to kMinExtent, which makes it a point test.
    btSphereShape sphere(std::max(radius, kMinExtent));
    Piece probe{&sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre))};
    btVector3 lo, hi;
    sphere.getAabb(probe.pose, lo, hi);
    Candidates candidates;
    broadphase_->aabbTest(lo, hi, candidates);
    std::vector<ColliderImpl*> found;
    std::vector<Leaf> leaves;
    for (const btCollisionObject* o : candidates.objects)
    {
        const ObjectTag* tag = TagOf(o);
        if (!Accepts(tag, f))
            continue;
        LeavesOf(o, tag, leaves, false);
        // The cheap filter and duplicate checks come before the shape test; a collider with
        // several leaves is listed once.
        for (const Leaf& leaf : leaves)
            if (Accepts(leaf.ci, f) && std::find(found.begin(), found.end(), leaf.ci) == found.end() &&
                Overlap(probe, leaf.end))
            {
                found.push_back(leaf.ci);
                // Leaves only the inner loop; the check after it ends the outer one. The collider
                // returned is whichever was found first, not the nearest or the one with the
                // lowest id.
                if (firstOnly)
                    break;
            }
        if (firstOnly && !found.empty())
            break;
    }
    std::sort(found.begin(), found.end(), [](ColliderImpl* x, ColliderImpl* y) { return x->id < y->id; });
    for (ColliderImpl* ci : found)
        out.push_back(ci->owner);
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, QueryFilter f, RaycastHit* hit)
{
    Flush();
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || radius < 0)
        return false;
    // Raised before clipping, so the bounds, the starting overlap and the sweep all use the same
    // radius.
    radius = std::max(radius, kMinExtent);
    btVector3 from = ToBt(origin), d = ToBt(dir);
    float length = ClipToWorld(from, d, maxDistance, radius);
    if (length <= 0)
        return false;
    // What the sphere already overlaps where it starts is not a hit.
    std::vector<ColliderImpl*> inside;
    // These colliders are skipped for the whole sweep, even if the sphere would leave one and meet
    // it again.
    for (Collider* c : OverlapSphere(origin, radius, f, false))
        inside.push_back(c->impl());
    btSphereShape sphere(radius);
    ClosestSweep cb;
    cb.filter = f;
    cb.skip = &inside;
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), from + d * length);
    world_->convexSweepTest(&sphere, start, end, cb, 0);
    if (!cb.best)
        return false;
    // The distance is how far the centre travels until contact, while the point lies on the
    // surface touched.
    if (hit)
        *hit = RaycastHit(FromBt(cb.point), FromBt(cb.normal.normalized()), cb.m_closestHitFraction * length,
                          cb.best->owner);
    return true;
}
} // namespace engine::detail
