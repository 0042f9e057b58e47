#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail
{
namespace
{
// A solid pair that touched last step stays touching while its gap is below this (resting contacts
// hover around zero after the solver, and must not flicker into new enters).
constexpr float kStaySlop = 0.01f;
// Compound child poses closer than this to what Bullet has are left alone (transform rounding).
constexpr float kPoseTolerance = 1e-6f;

// A steered body stops this far off a wall's face, so the next sweep starts outside it.
constexpr float kWallSkin = 0.002f;
// Faces met at a slant take the rest of a move along them; after this many the move ends.
constexpr int kSlideSteps = 3;

// The nearest wall face a swept piece of a body meets while moving into it. Walls are solid static
// colliders and kinematic bodies that collide with the piece's layer; dynamic bodies and triggers
// are left to the solver and the trigger pass. Faces the move runs along or away from are ignored,
// so a body resting against a wall can slide along it or back off.
struct WallSweep : btCollisionWorld::ClosestConvexResultCallback
{
    WallSweep(const BodyImpl* self, int layer, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), layer(layer), motion(to - from)
    {
        m_collisionFilterGroup = static_cast<int>(1u << layer);
        m_collisionFilterMask = static_cast<int>(LayerMask::CollisionMask(layer));
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!ClosestConvexResultCallback::needsCollision(proxy))
            return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* tag = TagOf(obj);
        if (!tag || !obj->hasContactResponse() || (tag->body && tag->body == self))
            return false;
        return !tag->body || tag->body->kinematic;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override
    {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= -1e-4f * motion.length())
            return 1;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderImpl* other = PhysicsWorld::Resolve(TagOf(r.m_hitCollisionObject), child);
        if (!other || other->trigger || !LayerMask::Collides(layer, other->layer))
            return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    const BodyImpl* self;
    int layer;
    btVector3 motion;
};

// The walls whose boxes meet the box a move sweeps: most moves have none, and skip the sweep.
struct WallCandidates : btBroadphaseAabbCallback
{
    WallCandidates(const WallSweep& filter, std::vector<btCollisionObject*>& out) : filter(filter), out(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    const WallSweep& filter;
    std::vector<btCollisionObject*>& out;
};

// The step moved the body by its velocity plus the solver's position correction; the correction's
// speed is capped at kMaxPushOutSpeed.
void CapPushOut(btRigidBody* body, const btVector3& from)
{
    const float dt = Time::fixedDeltaTime();
    btTransform pose = body->getWorldTransform();
    btVector3 push = pose.getOrigin() - from - body->getLinearVelocity() * dt;
    const float most = kMaxPushOutSpeed * dt;
    if (push.length2() <= most * most)
        return;
    pose.setOrigin(pose.getOrigin() - push * (1 - most / push.length()));
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
}

bool NearPose(const btTransform& a, const btTransform& b)
{
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance)
        return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kPoseTolerance * kPoseTolerance)
            return false;
    return true;
}
} // namespace

PairPhase gPairPhase = PairPhase::Query;

namespace
{
// A body steered by MovePosition is placed anew each step, so an overlap with another body comes
// back each step: its deep contacts (those Bullet corrects apart from the velocity, by a split
// impulse) are pushed apart at kPushOutErp instead of Bullet's fifth of the
// depth, or the steered unit sinks into the one it drives against. Other contacts (resting stacks)
// keep Bullet's gentler rate, which keeps them still.
void PushOutSteered(const btCollisionObject* a, const btCollisionObject* b, btCollisionAlgorithm& algorithm)
{
    const ObjectTag* ta = TagOf(a);
    const ObjectTag* tb = TagOf(b);
    bool steered = (ta && ta->body && ta->body->moved && !ta->body->kinematic) ||
                   (tb && tb->body && tb->body->moved && !tb->body->kinematic);
    if (!steered)
        return;
    const btScalar threshold = PhysicsWorld::Get().SplitImpulseThreshold();
    static btManifoldArray manifolds; // one world, one thread
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m)
        for (int i = 0; i < manifolds[m]->getNumContacts(); ++i)
        {
            btManifoldPoint& p = manifolds[m]->getContactPoint(i);
            // Shallow ones are corrected through the velocity (Baumgarte): left at Bullet's rate.
            if (p.getDistance() >= threshold)
                continue;
            p.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
            p.m_contactERP = kPushOutErp;
        }
}
} // namespace

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse())
    {
        // (Triggers of bodies sleep, so Bullet's activation test does not apply; the pair filter did.)
        if (gPairPhase == PairPhase::Detect)
            if (PhysicsWorld* w = PhysicsWorld::Existing())
                w->TestTriggerPair(a, b);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (gPairPhase == PairPhase::InStep && pair.m_algorithm)
        PushOutSteered(a, b, *pair.m_algorithm);
}

// ---- the step ----

void PhysicsWorld::CheckColliders()
{
    // A changed collision matrix refreshes every object's filter.
    bool matrixChanged = false;
    for (int layer = 0; layer < 32; ++layer)
    {
        uint32_t row = LayerMask::CollisionMask(layer);
        matrixChanged = matrixChanged || row != matrix_[layer];
        matrix_[layer] = row;
    }
    for (size_t i = 0; i < colliders_.size(); ++i)
    {
        ColliderImpl* ci = colliders_[i].get();
        if (ci->orphan)
            continue;
        Collider* c = ci->owner;
        Transform* t = c->transform();
        bool rehome = ClampLayer(c->gameObject()->layer()) != ci->layer || c->isTrigger_ != ci->trigger ||
                      c->friction_ != ci->friction || c->bounciness_ != ci->bounciness;
        if (ci->body)
            rehome = rehome || !t->IsChildOf(ci->body->owner->transform());
        else
            rehome = rehome || t->parent() != ci->parent;
        if (rehome)
        {
            Detach(ci);
            Attach(ci, FindBody(c, nullptr));
            continue;
        }
        // The shape (through the scale) and a static pose change only with a transform of the
        // collider's tree, which gives the tree a new revision; setters rebuild at once. Most
        // colliders of a battle (walls, crates) stand still, and are not described again.
        const uint64_t revision = t->treeRevision();
        if (revision == ci->checkedRevision && !matrixChanged)
            continue;
        ci->checkedRevision = revision;
        ShapeParams p = Describe(c);
        if (!(p == ci->built))
        {
            ci->built = p;
            ci->swept.reset(); // it refers to the old shape
            ci->moving = false;
            ci->shape = BuildShape(c, p);
            if (ci->object)
            {
                // A pair's cached algorithm belongs to the old shape.
                broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(ci->object->getBroadphaseHandle(),
                                                                            dispatcher_.get());
                ci->object->setCollisionShape(ci->shape.get());
                world_->updateSingleAabb(ci->object.get());
                if (!ci->body)
                    StaticChanged(ci);
            }
            else if (ci->body)
                MarkDirty(ci->body);
        }
        if (ci->object)
        {
            // The collision matrix may have changed. (FilterOf, from the rows just read.)
            int group = 0, mask = 0;
            if (!ci->body || ci->body->detect)
            {
                group = static_cast<int>(1u << ci->layer);
                mask = static_cast<int>(matrix_[ci->layer]);
            }
            if (static_cast<uint32_t>(mask) != ci->filterMask)
            {
                RefreshFilter(ci->object.get(), group, mask);
                ci->filterMask = static_cast<uint32_t>(mask);
            }
        }
        if (ci->object && !ci->body)
        {
            btTransform pose = ColliderWorldPose(c);
            if (!SamePose(pose, ci->pose))
            {
                ci->pose = pose;
                ci->object->setWorldTransform(pose);
                ci->object->setInterpolationWorldTransform(pose);
                world_->updateSingleAabb(ci->object.get());
                StaticChanged(ci);
            }
        }
    }
}

void PhysicsWorld::PushBodies(bool applyMoves)
{
    for (auto& owned : bodies_)
    {
        BodyImpl* bi = owned.get();
        btRigidBody* body = bi->body.get();
        Transform* t = bi->owner->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (!Same(p, bi->syncedPos) || !Same(q, bi->syncedRot))
        {
            // Moved by game code: a teleport (velocity kept, no sweep from the old place).
            btTransform pose(ToBt(q), ToBt(p));
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            bi->syncedPos = p;
            bi->syncedRot = q;
            if (bi->inWorld)
                world_->updateSingleAabb(body);
            for (ColliderImpl* ci : bi->triggers)
            {
                // One on the body's own transform (a shot) has the rotation just read: the pose's
                // basis is the one ColliderWorldPose would make from it.
                Transform* ct = ci->owner->transform();
                ci->sweepFrom = ct == t ? btTransform(pose.getBasis(), ToBt(t->TransformPoint(ci->owner->center())))
                                        : ColliderWorldPose(ci->owner);
                ci->object->setWorldTransform(ci->sweepFrom);
                world_->updateSingleAabb(ci->object.get());
            }
        }
        if (applyMoves && (bi->hasMovePos || bi->hasMoveRot))
        {
            btTransform pose = body->getWorldTransform();
            if (bi->hasMoveRot)
                pose.setRotation(ToBt(bi->moveRot.normalized()));
            if (bi->hasMovePos)
            {
                // A steered unit never sinks into or passes a wall, however far one move takes it.
                if (!bi->kinematic && bi->inWorld)
                    pose.setOrigin(SweptMove(bi, pose, ToBt(bi->movePos)));
                else
                    pose.setOrigin(ToBt(bi->movePos));
            }
            body->setWorldTransform(pose);
            // Kinematic: Bullet derives the velocity from the old pose. Dynamic: a teleport.
            if (!bi->kinematic)
                body->setInterpolationWorldTransform(pose);
            bi->hasMovePos = bi->hasMoveRot = false;
            bi->moved = true;
        }
        if (bi->inWorld && !bi->dirty)
        {
            int group, mask;
            BodyFilter(bi, group, mask);
            RefreshFilter(body, group, mask);
        }
        // Colliders on child objects that moved relative to the body.
        if (bi->compound)
        {
            bool changed = false;
            for (size_t i = 0; i < bi->solids.size(); ++i)
            {
                ColliderImpl* ci = bi->solids[i];
                if (!ci || ci->owner->transform() == t)
                    continue;
                Transform* ct = ci->owner->transform();
                Quaternion inv = Quaternion::Inverse(q);
                btTransform rel(ToBt(inv * ct->rotation()),
                                ToBt(inv * (ct->TransformPoint(ci->owner->center()) - p)));
                if (!NearPose(rel, ci->pose))
                {
                    ci->pose = rel;
                    bi->compound->updateChildTransform(static_cast<int>(i), rel, false);
                    changed = true;
                }
            }
            if (changed)
            {
                bi->compound->recalculateLocalAabb();
                if (bi->inWorld)
                    world_->updateSingleAabb(body);
            }
        }
    }
}

btVector3 PhysicsWorld::SweptMove(const BodyImpl* bi, const btTransform& from, const btVector3& to)
{
    btVector3 at = from.getOrigin();
    btVector3 left = to - at;
    const btCompoundShape* compound = bi->compound.get();
    if (!compound || !bi->detect)
        return to;
    for (int slide = 0; slide < kSlideSteps && left.length2() > kMinExtent * kMinExtent; ++slide)
    {
        btScalar nearest = 1;
        btVector3 face(0, 0, 0);
        for (int i = 0; i < compound->getNumChildShapes() && i < static_cast<int>(bi->solids.size()); ++i)
        {
            const ColliderImpl* ci = bi->solids[static_cast<size_t>(i)];
            const btCollisionShape* shape = compound->getChildShape(i);
            if (!ci || !shape->isConvex())
                continue;
            btTransform start(from.getBasis(), at);
            start = start * compound->getChildTransform(i);
            btTransform end = start;
            end.setOrigin(start.getOrigin() + left);
            WallSweep sweep(bi, ci->layer, start.getOrigin(), end.getOrigin());
            btVector3 lo, hi, lo2, hi2;
            shape->getAabb(start, lo, hi);
            shape->getAabb(end, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            static std::vector<btCollisionObject*> walls; // one world, one thread
            walls.clear();
            WallCandidates near(sweep, walls);
            broadphase_->aabbTest(lo, hi, near);
            for (btCollisionObject* wall : walls)
                btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(shape), start, end, wall,
                                                    wall->getCollisionShape(), wall->getWorldTransform(), sweep, 0);
            if (sweep.hasHit() && sweep.m_closestHitFraction < nearest)
            {
                nearest = sweep.m_closestHitFraction;
                face = sweep.m_hitNormalWorld;
            }
        }
        if (nearest >= 1)
            return at + left;
        // Up to the face, a skin off it; the rest of the move goes on along it.
        at += left * nearest + face * kWallSkin;
        left *= 1 - nearest;
        left -= face * left.dot(face);
    }
    return at;
}

void PhysicsWorld::ApplyForces(float dt)
{
    const btVector3 g = ToBt(settings().gravity);
    for (auto& owned : bodies_)
    {
        BodyImpl* bi = owned.get();
        btRigidBody* body = bi->body.get();
        Rigidbody* rb = bi->owner;
        if (bi->kinematic)
        {
            bi->force = bi->accel = bi->impulse = bi->deltaV = btVector3(0, 0, 0);
            bi->torque = bi->angAccel = bi->angImpulse = bi->angDeltaV = btVector3(0, 0, 0);
            // Out of Bullet, so nothing else derives its velocity from its moves. Bullet's derivation
            // (a turn taken apart into axis and angle) is put off until the velocity is read: most
            // such bodies are shots, whose velocity nothing reads. The pose it starts from moves on now.
            if (!bi->inWorld)
            {
                bi->velocityFrom = body->getInterpolationWorldTransform();
                bi->velocityTo = body->getWorldTransform();
                bi->velocityStep = dt;
                bi->velocityPending = true;
                body->setInterpolationWorldTransform(bi->velocityTo);
            }
            continue;
        }
        float invMass = body->getInvMass();
        btVector3 v = body->getLinearVelocity();
        v += (bi->force * invMass + bi->accel) * dt + bi->impulse * invMass + bi->deltaV;
        if (rb->useGravity_)
            v += g * dt;
        btVector3 w = body->getAngularVelocity();
        w += body->getInvInertiaTensorWorld() * (bi->torque * dt + bi->angImpulse) + bi->angAccel * dt +
             bi->angDeltaV;
        v *= body->getLinearFactor();
        w *= body->getAngularFactor();
        v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
        w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
        float maxW = std::max(0.0f, rb->maxAngularVelocity_);
        if (w.length2() > maxW * maxW)
            w *= maxW / w.length();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        bi->stepVelocity = v;
        bi->stepFrom = body->getWorldTransform().getOrigin();
        bi->force = bi->accel = bi->impulse = bi->deltaV = btVector3(0, 0, 0);
        bi->torque = bi->angAccel = bi->angImpulse = bi->angDeltaV = btVector3(0, 0, 0);
    }
}

void PhysicsWorld::WriteBack()
{
    for (auto& owned : bodies_)
    {
        BodyImpl* bi = owned.get();
        // (One outside Bullet has triggers only, whose calls carry no velocity: left to its read.)
        if (bi->kinematic && !bi->velocityPending)
            bi->stepVelocity = bi->body->getLinearVelocity();
        if (!(bi->kinematic ? bi->moved : bi->inWorld))
            continue;
        if (!bi->kinematic)
            CapPushOut(bi->body.get(), bi->stepFrom);
        const btTransform& pose = bi->body->getWorldTransform();
        Vector3 p = FromBt(pose.getOrigin());
        Quaternion q = FromBt(pose.getRotation());
        Transform* t = bi->owner->transform();
        // Unchanged poses are not written: a write marks the transform changed. The pose read for
        // the comparison is what an unwritten transform still has.
        const Vector3 at = t->position();
        bool write = !Same(at, p);
        Quaternion turn;
        if (!write)
        {
            turn = t->rotation();
            write = !Same(turn, q.normalized());
        }
        if (write)
        {
            t->SetPositionAndRotation(p, q);
            bi->syncedPos = t->position();
            bi->syncedRot = t->rotation();
        }
        else
        {
            bi->syncedPos = at;
            bi->syncedRot = turn;
        }
    }
}

void PhysicsWorld::HoldMovingTriggers()
{
    // Bullet's broadphase moves a box that was not set during its last two pair passes into its tree
    // of resting boxes, and back when it is set again: a remove and an insert each way, with a node
    // allocated each time. A step runs two pair passes and sets a trigger's box once (after the
    // first), so every moving trigger went back and forth every step. Setting the same box again
    // before the first pass marks it as moving without changing it (HoldInStage does just that,
    // without setAabb's tests of a box that cannot have changed).
    for (auto& owned : bodies_)
        for (ColliderImpl* ci : owned->triggers)
            if (ci->moving)
                if (auto* proxy = static_cast<btDbvtProxy*>(ci->object->getBroadphaseHandle()))
                    HoldInStage(*broadphase_, proxy);
}

void PhysicsWorld::UpdateFollowers()
{
    for (auto& owned : bodies_)
        for (ColliderImpl* ci : owned->triggers)
        {
            btTransform to = ColliderWorldPose(ci->owner);
            btCollisionObject* obj = ci->object.get();
            obj->setWorldTransform(to);
            obj->setInterpolationWorldTransform(to);
            const auto* shape = static_cast<const btConvexShape*>(ci->shape.get());
            btVector3 lo, hi;
            ShapeBox(shape, to, lo, hi);
            btVector3 travel = to.getOrigin() - ci->sweepFrom.getOrigin();
            ci->moving = travel.length2() > kMinExtent * kMinExtent;
            if (ci->moving)
            {
                // The shape as it ends, stretched back along its path (the turn on the way is left out).
                if (!ci->segment)
                {
                    ci->segment = std::make_unique<btConvexHullShape>();
                    ci->segment->addPoint(btVector3(0, 0, 0), false);
                    ci->segment->addPoint(btVector3(0, 0, 0), false);
                    ci->segment->setMargin(0);
                }
                if (!ci->swept || ci->swept->getShapeA() != shape)
                {
                    ci->swept = std::make_unique<btMinkowskiSumShape>(shape, ci->segment.get());
                    ci->swept->setTransformA(btTransform::getIdentity());
                    ci->swept->setTransformB(btTransform::getIdentity());
                }
                // The sum is A minus B: B runs from 0 to the travel in the end pose's frame. (The
                // segment's own box is never asked for: the sum and the overlap test use its points.)
                ci->segment->getUnscaledPoints()[1] = to.getBasis().transpose() * travel;
                btVector3 lo2, hi2;
                ShapeBox(shape, btTransform(to.getBasis(), ci->sweepFrom.getOrigin()), lo2, hi2);
                lo.setMin(lo2);
                hi.setMax(hi2);
            }
            if (obj->getBroadphaseHandle())
                broadphase_->setAabb(obj->getBroadphaseHandle(), lo, hi, dispatcher_.get());
            ci->sweepFrom = to;
        }
}

void PhysicsWorld::TestTriggerPair(const btCollisionObject* a, const btCollisionObject* b)
{
    const ObjectTag* ta = TagOf(a);
    const ObjectTag* tb = TagOf(b);
    if (!ta || !tb)
        return;
    // The broadphase keeps a pair until its boxes have been apart for a while. Both boxes are
    // current here (the swept volume of a moving trigger, a body's shape after the step), so
    // boxes apart mean no touch, and the pieces need not be gathered.
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    if (pa && pb && !BoxesMeet(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
        return;
    static std::vector<Leaf> la, lb; // reused: one world, one thread
    LeavesOf(a, ta, la, true);
    LeavesOf(b, tb, lb, true);
    for (const Leaf& p : la)
        for (const Leaf& q : lb)
        {
            ColliderImpl* x = p.ci;
            ColliderImpl* y = q.ci;
            if (x == y || !LayerMask::Collides(x->layer, y->layer) || !Touches(p, q))
                continue;
            if (x->id > y->id)
                std::swap(x, y);
            raw_.push_back(
                {x->id, y->id, x, y, 0, btVector3(0, 0, 0), btVector3(0, 0, 0), RawContact::Final, false});
        }
}

ColliderImpl* PhysicsWorld::Resolve(const ObjectTag* tag, int childIndex)
{
    if (!tag)
        return nullptr;
    if (tag->collider)
        return tag->collider;
    if (!tag->body || childIndex < 0 || childIndex >= static_cast<int>(tag->body->solids.size()))
        return nullptr;
    return tag->body->solids[childIndex];
}

bool PhysicsWorld::PairAllowed(const btBroadphaseProxy* a, const btBroadphaseProxy* b)
{
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    // The tags' answers, as stamped on the objects (StampPairBits).
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const int fa = oa ? oa->getUserIndex3() : -1;
    const int fb = ob ? ob->getUserIndex3() : -1;
    if (fa < 0 || fb < 0 || !(fa & kPairOurs) || !(fb & kPairOurs))
        return false;
    // Nothing without a body moves into a contact, and a body never meets itself: no such pair.
    if (!((fa | fb) & kPairOnBody))
        return false;
    if ((fa & fb & kPairOnBody) && oa->getUserIndex() == ob->getUserIndex())
        return false;
    // Solid pairs need a dynamic body to respond or report.
    if (!((fa | fb) & kPairTrigger) && !((fa | fb) & kPairDynamicBody))
        return false;
    return true;
}

void PhysicsWorld::GatherContacts(bool afterSolve)
{
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i)
    {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1)
            continue;
        // Trigger pairs have no manifolds (TestTriggerPair finds them).
        if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse())
            continue;
        for (int j = 0; j < points; ++j)
        {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float d = pt.getDistance();
            bool pushed = afterSolve && pt.getAppliedImpulse() > 0;
            if (d > kStaySlop && !pushed)
                continue;
            ColliderImpl* a = Resolve(t0, pt.m_index0);
            ColliderImpl* b = Resolve(t1, pt.m_index1);
            if (!a || !b || a == b || !LayerMask::Collides(a->layer, b->layer))
                continue;
            btVector3 normal = pt.m_normalWorldOnB; // from body1 toward body0
            btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (a->id > b->id)
            {
                std::swap(a, b);
                normal = -normal;
            }
            raw_.push_back({a->id, b->id, a, b, d, mid, normal,
                            afterSolve ? RawContact::Solver : RawContact::Final, pushed});
        }
    }
}

bool PhysicsWorld::WasTouching(int idA, int idB) const
{
    auto it = std::lower_bound(prev_.begin(), prev_.end(), std::make_pair(idA, idB),
                               [](const TouchPair& p, const std::pair<int, int>& k)
                               { return std::make_pair(p.idA, p.idB) < k; });
    return it != prev_.end() && it->idA == idA && it->idB == idB;
}

void PhysicsWorld::BuildPairs()
{
    cur_.clear();
    contacts_.clear();
    for (size_t i = 0; i < raw_.size(); ++i)
        raw_[i].seq = static_cast<uint32_t>(i);
    std::sort(raw_.begin(), raw_.end(),
              [](const RawContact& x, const RawContact& y)
              {
                  if (x.idA != y.idA)
                      return x.idA < y.idA;
                  return x.idB != y.idB ? x.idB < y.idB : x.seq < y.seq;
              });
    for (size_t i = 0; i < raw_.size();)
    {
        size_t j = i;
        float distance = 1e30f;
        bool pushed = false, finalPoints = false;
        for (; j < raw_.size() && raw_[j].idA == raw_[i].idA && raw_[j].idB == raw_[i].idB; ++j)
        {
            pushed = pushed || raw_[j].pushed;
            finalPoints = finalPoints || raw_[j].source == RawContact::Final;
            distance = std::min(distance, raw_[j].distance);
        }
        ColliderImpl* a = raw_[i].a;
        ColliderImpl* b = raw_[i].b;
        bool trigger = a->trigger || b->trigger;
        // Solid: in contact at the start or the end of the step, or pushed apart by the solver, or still
        // within the slop of a contact that was already on.
        bool touching =
            trigger || pushed || distance <= 0 || (distance <= kStaySlop && WasTouching(a->id, b->id));
        if (touching)
        {
            TouchPair p{a->id, b->id,   a->owner, b->owner, a->session, b->session, trigger, contacts_.size(),
                        0,     a->body, b->body,  0};
            if (!trigger)
            {
                // The end-of-step points, or the solver's when the pair came apart within the step.
                auto wanted = finalPoints ? RawContact::Final : RawContact::Solver;
                for (size_t k = i; k < j; ++k)
                    if (raw_[k].source == wanted)
                        contacts_.push_back(
                            {FromBt(raw_[k].point), FromBt(raw_[k].normal), raw_[k].distance});
            }
            p.contactCount = contacts_.size() - p.contactBegin;
            cur_.push_back(std::move(p));
        }
        i = j;
    }

    // Shapes that rest exactly against each other (a body pushed along at the pusher's speed) can lose
    // their points for a step: such a solid contact is kept for one step, so it does not enter again.
    auto less = [](const TouchPair& x, const TouchPair& y)
    { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    const size_t found = cur_.size();
    for (const TouchPair& p : prev_)
    {
        if (p.trigger || p.missed > 0 ||
            std::binary_search(cur_.begin(), cur_.begin() + static_cast<std::ptrdiff_t>(found), p, less))
            continue;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || !a->impl() || !b->impl() || a->impl()->session != p.sessionA ||
            b->impl()->session != p.sessionB || a->impl()->trigger || b->impl()->trigger ||
            !LayerMask::Collides(a->impl()->layer, b->impl()->layer))
            continue;
        TouchPair kept = p;
        kept.missed = 1;
        kept.contactBegin = kept.contactCount = 0;
        kept.bodyA = a->impl()->body;
        kept.bodyB = b->impl()->body;
        cur_.push_back(std::move(kept));
    }
    // Every pair is there once, so a sort puts them where a merge would (and takes no buffer).
    if (cur_.size() != found)
        std::sort(cur_.begin(), cur_.end(), less);
}

void PhysicsWorld::Diff()
{
    auto velocityOf = [](BodyImpl* b) { return b ? FromBt(b->stepVelocity) : Vector3::zero(); };
    auto bodyOf = [](BodyImpl* b) { return b ? Ref<Rigidbody>(b->owner) : Ref<Rigidbody>(); };
    auto enter = [&](const TouchPair& p)
    {
        Event e{p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                p.a,
                p.b,
                p.sessionA,
                p.sessionB,
                bodyOf(p.bodyA),
                bodyOf(p.bodyB),
                // Only a collision tells its velocities.
                p.trigger ? Vector3::zero() : velocityOf(p.bodyA),
                p.trigger ? Vector3::zero() : velocityOf(p.bodyB),
                eventContacts_.size(),
                0};
        if (!p.trigger)
        {
            eventContacts_.insert(
                eventContacts_.end(), contacts_.begin() + static_cast<std::ptrdiff_t>(p.contactBegin),
                contacts_.begin() + static_cast<std::ptrdiff_t>(p.contactBegin + p.contactCount));
            e.contactCount = p.contactCount;
        }
        events_.push_back(e);
    };
    auto stillLive = [](const Ref<Collider>& c, uint32_t session)
    {
        Collider* p = c.get();
        return p && p->impl() && p->impl()->session == session;
    };
    size_t i = 0, j = 0;
    while (i < prev_.size() || j < cur_.size())
    {
        bool takePrev =
            j == cur_.size() || (i < prev_.size() && std::make_pair(prev_[i].idA, prev_[i].idB) <
                                                         std::make_pair(cur_[j].idA, cur_[j].idB));
        bool takeCur =
            i == prev_.size() || (j < cur_.size() && std::make_pair(cur_[j].idA, cur_[j].idB) <
                                                         std::make_pair(prev_[i].idA, prev_[i].idB));
        if (takePrev)
        {
            // Gone apart. A collider that was destroyed or switched off raises no exit.
            const TouchPair& p = prev_[i++];
            if (p.trigger && stillLive(p.a, p.sessionA) && stillLive(p.b, p.sessionB))
            {
                BodyImpl* ba = p.a->impl()->body;
                BodyImpl* bb = p.b->impl()->body;
                events_.push_back({EventKind::TriggerExit, p.a, p.b, p.sessionA, p.sessionB, bodyOf(ba),
                                   bodyOf(bb), Vector3::zero(), Vector3::zero(), 0, 0});
            }
        }
        else if (takeCur)
            enter(cur_[j++]);
        else
        {
            const TouchPair& was = prev_[i++];
            const TouchPair& now = cur_[j++];
            if (was.sessionA != now.sessionA || was.sessionB != now.sessionB || was.trigger != now.trigger)
                enter(now); // switched off and on again in between: a new contact
            else if (now.trigger)
                events_.push_back({EventKind::TriggerStay, now.a, now.b, now.sessionA, now.sessionB,
                                   bodyOf(now.bodyA), bodyOf(now.bodyB), Vector3::zero(), Vector3::zero(), 0,
                                   0});
        }
    }
    prev_.swap(cur_);
    cur_.clear();
}

// One fixed step, in this order:
// 1. structural changes (bodies rebuilt), colliders' layers, shapes and static poses checked;
// 2. transforms moved by game code pushed as teleports; MovePosition/MoveRotation applied;
// 3. our forces, gravity, drag and constraint filtering on dynamic velocities;
// 4. Bullet's step (its own detection skips trigger pairs), then the contacts its solver used;
// 5. poses written back to transforms; triggers of bodies moved to their final (swept) place;
// 6. detection again on the final poses: solid contacts and our trigger overlap tests;
// 7. touching pairs built, sorted by our ids and diffed with the last step into buffered calls.
void PhysicsWorld::Step()
{
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0)
        return;
    ++revision_;
    Flush();
    CheckColliders();
    Flush();
    PushBodies(true);
    ApplyForces(dt);
    HoldMovingTriggers();
    gPairPhase = PairPhase::InStep;
    world_->stepSimulation(dt, 0, dt);
    gPairPhase = PairPhase::Query;
    raw_.clear();
    GatherContacts(true);
    WriteBack();
    UpdateFollowers();
    // Detect again on the final poses, so every pair is as of the end of this step (the step's own
    // detection saw where bodies were before they moved).
    gPairPhase = PairPhase::Detect;
    world_->performDiscreteCollisionDetection();
    gPairPhase = PairPhase::Query;
    GatherContacts(false);
    BuildPairs();
    Diff();
    for (auto& b : bodies_)
        b->moved = false;
}

void PhysicsWorld::SyncTransforms()
{
    ++revision_;
    Flush();
    CheckColliders();
    Flush();
    PushBodies(false);
}

// ---- calls ----

void PhysicsWorld::Dispatch()
{
    if (events_.empty() || dispatching_)
        return;
    dispatching_ = true;
    // A step run by a receiver buffers into the emptied lists; these keep what is being delivered.
    dispatched_.swap(events_);
    dispatchedContacts_.swap(eventContacts_);
    for (const Event& e : dispatched_)
    {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    dispatched_.clear();
    dispatchedContacts_.clear();
    dispatching_ = false;
}

bool PhysicsWorld::Live(const Event& e)
{
    // Destroyed, deactivated or disabled since the call was buffered (a new session is a new life).
    auto live = [](const Ref<Collider>& c, uint32_t session)
    {
        Collider* p = c.get();
        return p && p->impl() && p->impl()->session == session;
    };
    return live(e.a, e.sessionA) && live(e.b, e.sessionB);
}

void PhysicsWorld::DeliverSide(const Event& e, bool sideA)
{
    const Ref<Collider>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider>& otherRef = sideA ? e.b : e.a;
    if (!Live(e))
        return;
    Collider* self = selfRef.get();
    // Every behaviour on the collider's object and on its body's object, enabled or not.
    // Dispatch never runs inside itself, so one list of receivers serves every call.
    std::vector<Ref<Behaviour>>& receivers = receivers_;
    receivers.clear();
    GameObject* own = self->gameObject();
    Rigidbody* body = (sideA ? e.bodyA : e.bodyB).get();
    const GameObject* bodyObject = body && body->gameObject() != own ? body->gameObject() : nullptr;
    const uint64_t bodyRevision = bodyObject ? bodyObject->componentsRevision() : 0;
    ColliderImpl* ci = self->impl(); // live (Live above)
    if (!ci->receiversKnown || ci->receiversRevision != own->componentsRevision() ||
        ci->receiversBodyObject != bodyObject || ci->receiversBodyRevision != bodyRevision)
    {
        // Found once per change of the objects' components; a shot's hits and a unit's stays
        // would otherwise repeat the walk for every call.
        ci->receivers.clear();
        for (auto& c : own->components())
            if (c->isBehaviour())
                ci->receivers.push_back(static_cast<Behaviour*>(c.get()));
        if (bodyObject)
            for (auto& c : bodyObject->components())
                if (c->isBehaviour())
                    ci->receivers.push_back(static_cast<Behaviour*>(c.get()));
        ci->receiversKnown = true;
        ci->receiversRevision = own->componentsRevision();
        ci->receiversBodyObject = bodyObject;
        ci->receiversBodyRevision = bodyRevision;
    }
    for (Behaviour* b : ci->receivers)
        receivers.emplace_back(b);

    Collision collision;
    if (e.kind == EventKind::CollisionEnter)
    {
        points_.clear();
        for (size_t k = e.contactBegin; k < e.contactBegin + e.contactCount; ++k)
        {
            const ContactData& c = dispatchedContacts_[k];
            points_.emplace_back(c.point, sideA ? c.normal : -c.normal, c.separation, self, otherRef.get());
        }
        Vector3 rel = sideA ? e.velB - e.velA : e.velA - e.velB;
        collision = Collision(otherRef.get(), (sideA ? e.bodyB : e.bodyA).get(), points_, rel);
    }
    // A side's life ends only through a collider leaving the world (destroyed, disabled or
    // deactivated): while none has, the call is still live, and its sides are where they were.
    uint64_t checked = membership_;
    Collider* other = otherRef.get();
    for (auto& r : receivers)
    {
        Behaviour* b = r.get();
        if (!b)
            continue;
        if (membership_ != checked)
        {
            if (!Live(e))
                return; // a life that ended does not come back (a new one has a new session)
            checked = membership_;
            other = otherRef.get();
        }
        switch (e.kind)
        {
        case EventKind::TriggerEnter:
            b->OnTriggerEnter(*other);
            break;
        case EventKind::TriggerStay:
            b->OnTriggerStay(*other);
            break;
        case EventKind::TriggerExit:
            b->OnTriggerExit(*other);
            break;
        case EventKind::CollisionEnter:
            b->OnCollisionEnter(collision);
            break;
        }
    }
}

void PhysicsWorld::TeleportBody(BodyImpl* bi)
{
    // Its transform already holds the new pose; the push sees it differ from what was synced.
    if (bi)
    {
        ++revision_;
        PushBodies(false);
    }
}
} // namespace engine::detail
