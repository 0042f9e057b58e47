#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"

namespace engine::detail
{
namespace
{
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
} // namespace

void HoldInStage(btDbvtBroadphase& broadphase, btDbvtProxy* proxy)
{
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT)
        return; // resting: setAabb would move it back to the moving tree
    ++broadphase.m_updates_call;
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        from = proxy->links[1];
    if (proxy->links[1])
        proxy->links[1]->links[0] = proxy->links[0];
    proxy->stage = broadphase.m_stageCurrent;
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to)
        to->links[0] = proxy;
    to = proxy;
}

btTransform ColliderWorldPose(const Collider* c)
{
    const Transform* t = c->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c->center())));
}

std::shared_ptr<btCollisionShape> BuildShape(const Collider* c, const ShapeParams& p)
{
    switch (p.kind)
    {
    case ShapeParams::Box:
    {
        btVector3 half(std::max(std::fabs(p.dims.x), kMinExtent), std::max(std::fabs(p.dims.y), kMinExtent),
                       std::max(std::fabs(p.dims.z), kMinExtent));
        auto box = std::make_shared<btBoxShape>(half);
        // The margin lies inside a box; keep it well inside thin ones.
        box->setMargin(std::min(kBoxMargin, 0.25f * half[half.minAxis()]));
        return box;
    }
    case ShapeParams::Sphere:
        return std::make_shared<btSphereShape>(std::max(p.radius, kMinExtent));
    case ShapeParams::Capsule:
    {
        float r = std::max(p.radius, kMinExtent);
        float cylinder = p.height - 2 * r;
        if (cylinder <= kMinExtent)
            return std::make_shared<btSphereShape>(r);
        if (p.axis == 0)
            return std::make_shared<btCapsuleShapeX>(r, cylinder);
        if (p.axis == 2)
            return std::make_shared<btCapsuleShapeZ>(r, cylinder);
        return std::make_shared<btCapsuleShape>(r, cylinder);
    }
    case ShapeParams::ConvexMesh:
    {
        auto hull = std::make_shared<btConvexHullShape>();
        const auto* mesh = dynamic_cast<const MeshCollider*>(c);
        if (mesh && !mesh->points().empty())
            for (const Vector3& pt : mesh->points())
                hull->addPoint(ToBt(Vector3::Scale(pt, p.dims)), false);
        else
            hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        return hull;
    }
    }
    return std::make_shared<btSphereShape>(kMinExtent);
}

ShapeParams Describe(const Collider* c)
{
    ShapeParams p;
    c->DescribeShape(p, c->transform()->lossyScale());
    return p;
}

// The convex pieces of one of our Bullet objects: itself, or a compound's live children.
void LeavesOf(const btCollisionObject* o, const ObjectTag* tag, std::vector<Leaf>& out, bool withSweeps)
{
    out.clear();
    if (ColliderImpl* ci = tag->collider)
    {
        const auto* shape = static_cast<const btConvexShape*>(o->getCollisionShape());
        Leaf leaf{ci, {shape, o->getWorldTransform()}, nullptr, {shape, o->getWorldTransform()}};
        if (withSweeps && ci->moving && ci->swept)
        {
            leaf.swept = ci->swept.get();
            if (const btBroadphaseProxy* proxy = o->getBroadphaseHandle())
            {
                leaf.sweptMin = proxy->m_aabbMin;
                leaf.sweptMax = proxy->m_aabbMax;
            }
            else
                leaf.swept->getAabb(o->getWorldTransform(), leaf.sweptMin, leaf.sweptMax);
            leaf.start.pose.setOrigin(o->getWorldTransform().getOrigin() -
                                      o->getWorldTransform().getBasis() *
                                          ci->segment->getUnscaledPoints()[1]);
        }
        out.push_back(leaf);
        return;
    }
    if (!tag->body || o->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return;
    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    const int children = std::min(compound->getNumChildShapes(), static_cast<int>(tag->body->solids.size()));
    for (int i = 0; i < children; ++i)
        if (ColliderImpl* ci = tag->body->solids[static_cast<size_t>(i)])
        {
            Piece p{static_cast<const btConvexShape*>(compound->getChildShape(i)),
                    o->getWorldTransform() * compound->getChildTransform(i)};
            out.push_back({ci, p, nullptr, p});
        }
}

namespace
{
// Sphere against sphere or box, the common trigger cases, without the general solver.
bool SphereOverlap(const btSphereShape* sphere, const btVector3& centre, const Piece& other, bool& decided)
{
    decided = true;
    const float r = sphere->getRadius();
    if (other.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        float sum = r + static_cast<const btSphereShape*>(other.shape)->getRadius();
        return (other.pose.getOrigin() - centre).length2() <= sum * sum;
    }
    if (other.shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        btVector3 local = other.pose.invXform(centre);
        btVector3 half = static_cast<const btBoxShape*>(other.shape)->getHalfExtentsWithMargin();
        btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                          btClamped(local.y(), -half.y(), half.y()),
                          btClamped(local.z(), -half.z(), half.z()));
        return (local - nearest).length2() <= r * r;
    }
    decided = false;
    return false;
}

} // namespace

// Overlap (touching included) of two convex shapes, margins counted.
bool Overlap(const Piece& a, const Piece& b)
{
    bool decided = false;
    bool hit = false;
    if (a.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        hit = SphereOverlap(static_cast<const btSphereShape*>(a.shape), a.pose.getOrigin(), b, decided);
    else if (b.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        hit = SphereOverlap(static_cast<const btSphereShape*>(b.shape), b.pose.getOrigin(), a, decided);
    if (decided)
        return hit;
    btVector3 minA, maxA, minB, maxB;
    a.shape->getAabb(a.pose, minA, maxA);
    b.shape->getAabb(b.pose, minB, maxB);
    if (!TestAabbAgainstAabb2(minA, maxA, minB, maxB))
        return false;
    btGjkEpaSolver2::sResults r;
    btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (guess.fuzzyZero())
        guess.setValue(1, 0, 0);
    if (btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, r))
        return r.distance <= a.shape->getMargin() + b.shape->getMargin();
    return true; // inside, or so close that the solver gave up
}

bool BoxesMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB)
{
    const btVector3 slack(2 * kBoxSlack, 2 * kBoxSlack, 2 * kBoxSlack);
    return TestAabbAgainstAabb2(minA - slack, maxA + slack, minB, maxB);
}

namespace
{
// Squared distance from the segment from..to to the box of half extents half about the origin:
// a convex function of the place along the segment, quadratic between the places where the
// segment crosses a face plane, so the least of each piece's minimum is exact.
float SegmentBoxDistance2(const btVector3& from, const btVector3& to, const btVector3& half)
{
    const btVector3 d = to - from;
    auto at = [&](float t)
    {
        float sum = 0;
        for (int i = 0; i < 3; ++i)
        {
            float x = from[i] + t * d[i];
            float out = x > half[i] ? x - half[i] : (x < -half[i] ? x + half[i] : 0.0f);
            sum += out * out;
        }
        return sum;
    };
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i)
        if (d[i] != 0)
            for (float face : {half[i], -half[i]})
            {
                float t = (face - from[i]) / d[i];
                if (t > 0 && t < 1)
                    cuts[n++] = t;
            }
    for (int k = 1; k < n; ++k) // at most eight: an insertion sort
        for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    float best = std::min(at(0), at(1));
    for (int k = 0; k + 1 < n; ++k)
    {
        // Within the piece every axis stays on one side of its slab: a quadratic a t^2 + b t + c.
        const float lo = cuts[k], hi = cuts[k + 1], mid = 0.5f * (lo + hi);
        float qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i)
        {
            // Outside a face: (from + t d - face)^2.
            float x = from[i] + mid * d[i];
            if (x > half[i] || x < -half[i])
            {
                float face = x > half[i] ? half[i] : -half[i];
                qa += d[i] * d[i];
                qb += 2 * d[i] * (from[i] - face);
            }
        }
        if (qa > 0)
            best = std::min(best, at(btClamped(-qb / (2 * qa), lo, hi)));
    }
    return best;
}

// Distance between the cores (margins left out) of a swept sphere, the segment from..to, and a
// sphere or box piece; < 0 for other shapes.
float SweptSphereCoreDistance(const btVector3& from, const btVector3& to, const Piece& p)
{
    const int type = p.shape->getShapeType();
    if (type == SPHERE_SHAPE_PROXYTYPE)
    {
        const btVector3 c = p.pose.getOrigin();
        const btVector3 d = to - from;
        const float len2 = d.length2();
        const float t = len2 > 0 ? btClamped((c - from).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
        return (from + d * t - c).length();
    }
    if (type == BOX_SHAPE_PROXYTYPE)
    {
        const btVector3 half = static_cast<const btBoxShape*>(p.shape)->getHalfExtentsWithoutMargin();
        return std::sqrt(SegmentBoxDistance2(p.pose.invXform(from), p.pose.invXform(to), half));
    }
    return -1;
}

// The swept volume of a meets the piece p (which the end pose of a did not).
bool SweepMeets(const Leaf& a, const Piece& p)
{
    btVector3 lo, hi;
    p.shape->getAabb(p.pose, lo, hi);
    if (!BoxesMeet(a.sweptMin, a.sweptMax, lo, hi))
        return false;
    // A sphere's swept volume is its centre's segment (start to end) grown by its radius, so
    // against a sphere or a box the distance of the cores says it, unless it lies within
    // kBoxSlack of touching: there the general test decides, as it always did, so the
    // solver's rounding is never traded for ours.
    if (a.end.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        const float d = SweptSphereCoreDistance(a.end.pose.getOrigin(), a.start.pose.getOrigin(), p);
        const float reach = a.swept->getMargin() + p.shape->getMargin();
        if (d >= 0 && d > reach + kBoxSlack)
            return false;
        if (d >= 0 && d < reach - kBoxSlack)
            return !Overlap(a.start, p);
    }
    return Overlap({a.swept, a.end.pose}, p) && !Overlap(a.start, p);
}
} // namespace

// Touching at the end of the step, or passed through during it: the swept volume meets the other
// piece where the start pose did not (a start overlap that is gone by the end is a leave, not a hit).
bool Touches(const Leaf& a, const Leaf& b)
{
    if (Overlap(a.end, b.end))
        return true;
    if (a.swept)
        return SweepMeets(a, b.end);
    if (b.swept)
        return SweepMeets(b, a.end);
    return false;
}
} // namespace engine::detail

namespace engine::detail
{
std::vector<btBroadphaseProxy*>* PairCache::PartnersOf(btBroadphaseProxy* p)
{
    auto* tag = const_cast<ObjectTag*>(TagOf(p));
    return tag ? &tag->partners : nullptr;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b)
{
    // Most calls find a pair that is there already (every box the broadphase moves meets its pairs
    // again), or one the filter drops: the filter is called directly, not through a callback.
    if (filter_ && !filter_(a, b))
        return nullptr;
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() != before)
        Listed(a, b);
    return pair;
}

void PairCache::Listed(btBroadphaseProxy* a, btBroadphaseProxy* b)
{
    auto* pa = PartnersOf(a);
    auto* pb = PartnersOf(b);
    if (pa && pb)
    {
        pa->push_back(b);
        pb->push_back(a);
    }
    else
        exact_ = false;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher)
{
    const int before = getOverlappingPairArray().size();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getOverlappingPairArray().size() != before)
    {
        auto drop = [](std::vector<btBroadphaseProxy*>* list, btBroadphaseProxy* other)
        {
            if (!list)
                return;
            auto it = std::find(list->begin(), list->end(), other);
            if (it != list->end())
            {
                *it = list->back();
                list->pop_back();
            }
        };
        drop(PartnersOf(a), b);
        drop(PartnersOf(b), a);
    }
    return data;
}

bool PairCache::Positions(btBroadphaseProxy* proxy)
{
    positions_.clear();
    if (!exact_)
        return false;
    auto* partners = PartnersOf(proxy);
    if (!partners)
        return true; // untagged proxies never got a pair while the lists are exact
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : *partners)
    {
        const btBroadphasePair* pair = findPair(proxy, other);
        if (!pair)
            return false;
        positions_.push_back(static_cast<int>(pair - first));
    }
    std::sort(positions_.begin(), positions_.end());
    return true;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (!Positions(proxy))
    {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // The scan frees them from the first place up (freeing moves no pair).
    btBroadphasePair* pairs = getOverlappingPairArrayPtr();
    for (int at : positions_)
        cleanOverlappingPair(pairs[at], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (!Positions(proxy))
    {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // The scan goes up from the first place; a removal moves the last pair into the freed place,
    // which the scan looks at again: when that pair is one of the proxy's too, it goes next.
    size_t lo = 0, hi = positions_.size();
    while (lo < hi)
    {
        btBroadphasePair& pair = getOverlappingPairArray()[positions_[lo]];
        if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy)
            break; // not where the scan would be: let it finish the job
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        const int movedFrom = getOverlappingPairArray().size();
        if (hi - 1 > lo && positions_[hi - 1] == movedFrom)
            --hi;
        else
            ++lo;
    }
    auto* partners = PartnersOf(proxy);
    if (partners && !partners->empty())
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}
} // namespace engine::detail
