#pragma once
// Engine-internal helpers shared by the physics world's files: conversions, shape building, and the
// overlap test of convex pieces (trigger pairs and sphere queries).
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine::detail
{
// Shapes never get thinner than this (a trigger scaled to 0 still exists, as a speck).
constexpr float kMinExtent = 1e-4f;
// Share of a deep overlap the solver's position correction removes in one step (Bullet's default 0.2).
constexpr float kPushOutErp = 0.8f;
// Fastest a position correction moves a body, in units per second: above the fastest unit (6), so a
// unit steered into another cannot outrun the push, yet bodies made inside each other part over a
// few steps instead of jumping.
constexpr float kMaxPushOutSpeed = 10.0f;

inline btVector3 ToBt(const Vector3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v)
{
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q)
{
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

inline const ObjectTag* TagOf(const btCollisionObject* o)
{
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}
inline const ObjectTag* TagOf(const btBroadphaseProxy* p)
{
    return p ? TagOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

// What the pair filter (PhysicsWorld::PairAllowed) asks of an object's tag, kept on the Bullet object
// beside the tag pointer: the broadphase meets the same pairs again every pass, and reading them here
// spares the filter the tag, the collider and the body, each a line of its own. User index 3 holds the
// bits (Bullet's -1 there: not ours), the user index its body's id. Stamped as the object joins the
// world; none of it changes while it is in.
enum PairBits : int
{
    kPairOurs = 1,
    kPairOnBody = 2,
    kPairTrigger = 4,
    kPairDynamicBody = 8, // a dynamic body's own object (its compound)
};
inline void StampPairBits(btCollisionObject* o, const ObjectTag& tag)
{
    int bits = kPairOurs;
    if (tag.body)
        bits |= kPairOnBody;
    if (tag.collider && tag.collider->trigger)
        bits |= kPairTrigger;
    if (tag.body && !tag.body->kinematic && !tag.collider)
        bits |= kPairDynamicBody;
    o->setUserIndex3(bits);
    o->setUserIndex(tag.body ? tag.body->id : 0);
}

// Bullet's hashed pair cache, which also lists each proxy's partners in the proxy's ObjectTag.
// Bullet's own cache finds the pairs of a proxy that leaves the broadphase (a pooled shot switched
// off, a filter refreshed) by scanning every pair of the world, twice: once to free their
// algorithms and once to remove them. This one visits only the proxy's own pairs, in the order the
// scan would meet them, and removes them as the scan would: the pair array ends in the same order,
// and with it the order of the pair passes, the contacts and the solver. Should a proxy without a
// tag ever get a pair, it falls back to the scans for good.
class PairCache : public btHashedOverlappingPairCache
{
public:
    using Filter = bool (*)(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    // filter: asked first of every pair the broadphase finds, in place of an overlap filter callback
    // (then none is set): a pair it turns down is not added. Its answer must include the group and
    // mask test the cache makes without a callback.
    explicit PairCache(Filter filter = nullptr) : filter_(filter) {}

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    static std::vector<btBroadphaseProxy*>* PartnersOf(btBroadphaseProxy* p);
    // A pair was added: each side lists the other (out of the hot path of pairs found again).
    [[gnu::noinline]] void Listed(btBroadphaseProxy* a, btBroadphaseProxy* b);
    // The array positions of the proxy's pairs, ascending; false when they are not all known.
    bool Positions(btBroadphaseProxy* proxy);

    Filter filter_;
    bool exact_ = true;
    std::vector<int> positions_; // reused
};

// What setting a proxy's own box again does to Bullet's broadphase, without the box tests: a proxy
// in the moving tree goes to the head of the current stage's list (its tree box always holds its own
// box, so the tree is left alone). Keeps a moving trigger in the moving tree (HoldMovingTriggers).
void HoldInStage(btDbvtBroadphase& broadphase, btDbvtProxy* proxy);

// A convex shape's getAabb; a sphere's (most triggers are shots) is worked out here as Bullet does,
// without the virtual calls.
inline void ShapeBox(const btConvexShape* shape, const btTransform& t, btVector3& lo, btVector3& hi)
{
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btVector3 extent(r, r, r);
        lo = t.getOrigin() - extent;
        hi = t.getOrigin() + extent;
        return;
    }
    shape->getAabb(t, lo, hi);
}

// Bit-exact comparisons: any move by game code counts. (Inline: the step asks them of every body
// and collider.)
inline bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Same(const Quaternion& a, const Quaternion& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool SamePose(const btTransform& a, const btTransform& b)
{
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}
inline int ClampLayer(int layer)
{
    return layer >= 0 && layer < 32 ? layer : 0;
}

// Where a collider's shape is: its object's rotation, its centre through the object's transform.
btTransform ColliderWorldPose(const Collider* c);
ShapeParams Describe(const Collider* c);
std::shared_ptr<btCollisionShape> BuildShape(const Collider* c, const ShapeParams& p);

// Bullet's pair pass: inside the step it skips trigger pairs (nothing solves them); in the detection
// after the step it hands them to our overlap test. Trigger pairs never get Bullet manifolds, so no
// stale points linger (Bullet's sphere-box pairs would also run the costly penetration solver).
enum class PairPhase
{
    Query,
    InStep,
    Detect,
};
extern PairPhase gPairPhase;
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

struct Piece
{
    const btConvexShape* shape;
    btTransform pose;
};

struct Leaf
{
    ColliderImpl* ci;
    Piece end;
    const btConvexShape* swept; // a moving trigger's swept volume (at the end pose), else null
    Piece start;
    // Around the swept volume (its broadphase box, widened by kBoxSlack): a piece outside it is
    // not met on the way, which spares the costly test of the swept volume.
    btVector3 sweptMin{0, 0, 0}, sweptMax{0, 0, 0};
};

// Boxes taken from the broadphase or from two poses are widened by this before they rule a pair
// out, so rounding never drops a touch that the exact test would find.
constexpr float kBoxSlack = 1e-3f;
// Touching boxes meet; each is widened by kBoxSlack.
bool BoxesMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB);

// The convex pieces of one of our Bullet objects: itself, or a compound's live children.
void LeavesOf(const btCollisionObject* o, const ObjectTag* tag, std::vector<Leaf>& out, bool withSweeps);
// Overlap (touching included) of two convex shapes, margins counted.
bool Overlap(const Piece& a, const Piece& b);
// Touching at the end of the step, or passed through during it.
bool Touches(const Leaf& a, const Leaf& b);
} // namespace engine::detail
