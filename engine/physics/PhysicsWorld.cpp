/*
 * Keeps one Bullet world, created on first use, in step with the engine's Collider and Rigidbody
 * components. Each component that joins gets a record linked to its Bullet side: a collider with
 * no body becomes a static object, a trigger under a body becomes a kinematic one, and the solid
 * colliders under a body merge into that body's compound shape. Changes to a body only mark it
 * dirty; Flush first places orphaned colliders, which may dirty more bodies, and then rebuilds
 * every dirty body. Records sit in dense vectors and know their own index, so removal is a swap
 * with the last. A leaving component may park its record as a spare, and its next join reuses the
 * memory and, if the description still matches, the built shape.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <new>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"
#include "engine/physics/ObstacleRays.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail
{
namespace
{
// Owned here: Get creates it and Reset deletes it. It is null before the first Get and again after
// a Reset.
PhysicsWorld* gWorld = nullptr;
// Room for the pairs an object usually has, taken when it joins rather than inside a step.
constexpr size_t kPartnersReserved = 8;
} // namespace

// ---- lifetime ----

PhysicsWorld::Settings& PhysicsWorld::settings()
{
    // Held outside the world, so settings can be changed before the first Get creates one. Reset
    // puts the defaults back.
    static Settings s;
    return s;
}

void PhysicsWorld::EnsureHooks()
{
    // Stays true across Reset. A second world must not add the hooks again, or each frame would
    // step it twice. The hooks read gWorld when they run, so they serve whichever world exists
    // then.
    static bool added = false;
    if (added)
        return;
    added = true;
    FrameHooks::Add(FramePhase::PhysicsStep,
                    []
                    {
                        if (gWorld)
                            gWorld->Step();
                    });
    FrameHooks::Add(FramePhase::PhysicsContacts,
                    []
                    {
                        if (gWorld)
                            gWorld->Dispatch();
                    });
    FrameHooks::AddReset([] { PhysicsWorld::Reset(); });
}

PhysicsWorld& PhysicsWorld::Get()
{
    if (!gWorld)
    {
        EnsureHooks();
        gWorld = new PhysicsWorld();
    }
    return *gWorld;
}

PhysicsWorld* PhysicsWorld::Existing()
{
    return gWorld;
}

void PhysicsWorld::Reset()
{
    // The destructor clears impl_ and spare_ in the surviving components, so each of them can join
    // a later world as if new.
    delete gWorld;
    gWorld = nullptr;
    settings() = Settings();
}

PhysicsWorld::PhysicsWorld()
{
    // Each part takes raw pointers to the ones built before it, so this order matters and the
    // world has to be torn down first.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(&NearCallback);
    // The pair filter (PairAllowed) is the cache's own.
    pairCache_ = std::make_unique<PairCache>(&PairAllowed);
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    // Pairs are then searched for in the broadphase's own collide pass instead of at every box
    // update or added object.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    // Gravity and drag are ours (applied before each step), so Bullet's stay zero.
    world_->setGravity(btVector3(0, 0, 0));
    // Static colliders sleep; we update their boxes ourselves when they are moved.
    world_->setForceUpdateAllAabbs(false);
    // Stands in as the shape of any body without solid colliders, because a Bullet body needs some
    // shape.
    placeholder_ = std::make_unique<btSphereShape>(0.1f);
    btRigidBody::btRigidBodyConstructionInfo probe(0, nullptr, placeholder_.get(), btVector3(0, 0, 0));
    velocityProbe_ = std::make_unique<btRigidBody>(probe);
}

// Works out a kinematic body's velocity only when it is needed, from the two poses and the time
// step noted earlier. A move from x = 0 to x = 0.1 over a step of 0.02 gives 5 units per second. A
// null body or one with nothing pending is left as it is.
void PhysicsWorld::ResolveVelocity(BodyImpl* bi)
{
    if (!bi || !bi->velocityPending)
        return;
    bi->velocityPending = false;
    // Bullet's own derivation, on a body that is nowhere else, so the figures are Bullet's to the bit.
    velocityProbe_->setInterpolationWorldTransform(bi->velocityFrom);
    // The probe has no motion state, so saveKinematicState measures from the interpolation
    // transform to exactly this one.
    velocityProbe_->setWorldTransform(bi->velocityTo);
    velocityProbe_->saveKinematicState(bi->velocityStep);
    btRigidBody* body = bi->body.get();
    body->setLinearVelocity(velocityProbe_->getLinearVelocity());
    body->setAngularVelocity(velocityProbe_->getAngularVelocity());
    body->setInterpolationLinearVelocity(velocityProbe_->getInterpolationLinearVelocity());
    body->setInterpolationAngularVelocity(velocityProbe_->getInterpolationAngularVelocity());
}

PhysicsWorld::~PhysicsWorld()
{
    // Components that are still alive (a reset with live objects) forget their Bullet side.
    for (auto& c : colliders_)
    {
        // A solid collider under a body has no object of its own; its shape is a child of the
        // body's compound.
        if (c->object)
            world_->removeCollisionObject(c->object.get());
        if (c->owner)
            c->owner->impl_ = nullptr;
    }
    for (auto& b : bodies_)
    {
        if (b->inWorld)
            world_->removeRigidBody(b->body.get());
        if (b->owner)
            b->owner->impl_ = nullptr;
    }
    // Spares were taken out of the world when they were parked, so only the component's pointer to
    // them has to be cleared.
    for (auto& c : spareColliders_)
        c->owner->spare_ = nullptr;
    for (auto& b : spareBodies_)
        b->owner->spare_ = nullptr;
    colliders_.clear();
    bodies_.clear();
    spareColliders_.clear();
    spareBodies_.clear();
    // Must go before the dispatcher, broadphase, solver and configuration, to which it holds raw
    // pointers.
    world_.reset();
}

// ---- membership ----

BodyImpl* PhysicsWorld::FindBody(const Collider* c, const BodyImpl* exclude) const
{
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody that
    // has not joined the world, or the excluded one, is passed over and the climb goes on to
    // bodies further up.
    for (Transform* t = c->transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->impl_ && rb->impl_ != exclude)
                return rb->impl_;
    return nullptr;
}

// The group is a single bit, so layer 3 gives 8. When the body has detection off, both values are
// 0 and match nothing.
void PhysicsWorld::FilterOf(const ColliderImpl* ci, int& group, int& mask) const
{
    if (ci->body && !ci->body->detect)
    {
        group = mask = 0;
        return;
    }
    group = static_cast<int>(1u << ci->layer);
    mask = static_cast<int>(LayerMask::CollisionMask(ci->layer));
}

// The compound is one broadphase object, so its filter is the union over its solids: layers 0 and
// 3 give group 9. It can therefore let through a pair that only some of the children accept. With
// no solids it stays 0 and the body meets nothing.
void PhysicsWorld::BodyFilter(const BodyImpl* bi, int& group, int& mask) const
{
    group = mask = 0;
    if (!bi->detect)
        return;
    for (const ColliderImpl* ci : bi->solids)
        if (ci)
        {
            group |= static_cast<int>(1u << ci->layer);
            mask |= static_cast<int>(LayerMask::CollisionMask(ci->layer));
        }
}

// Does nothing for an object outside the world or for an unchanged filter, since a refresh throws
// away all the object's pairs.
void PhysicsWorld::RefreshFilter(btCollisionObject* obj, int group, int mask)
{
    btBroadphaseProxy* h = obj->getBroadphaseHandle();
    if (!h || (h->m_collisionFilterGroup == group && h->m_collisionFilterMask == mask))
        return;
    // Written to the old proxy first, because Bullet copies the filter from it into the new one.
    h->m_collisionFilterGroup = group;
    h->m_collisionFilterMask = mask;
    // A new proxy: existing pairs are dropped and found again under the new filter.
    world_->refreshBroadphaseProxy(obj);
}

namespace
{
// Takes a component's kept Bullet side out of the spares (swapped with the last).
// slot: the component's own pointer to it.
template <class Impl> std::unique_ptr<Impl> TakeFrom(std::vector<std::unique_ptr<Impl>>& spares, Impl*& slot)
{
    Impl* spare = slot;
    if (!spare)
        return nullptr;
    slot = nullptr;
    const size_t i = spare->index;
    std::unique_ptr<Impl> owned = std::move(spares[i]);
    // With four spares, taking index 1 moves the record at 3 into slot 1 and renumbers it. When
    // the taken record is the last, back() is the slot just emptied, and setting its index would
    // go through null.
    if (i + 1 != spares.size())
    {
        spares[i] = std::move(spares.back());
        spares[i]->index = i;
    }
    spares.pop_back();
    return owned;
}

// The slot is how the component finds its record again, and the index has to match the position it
// is pushed to.
template <class Impl> void Park(std::vector<std::unique_ptr<Impl>>& spares, std::unique_ptr<Impl> owned, Impl*& slot)
{
    owned->index = spares.size();
    slot = owned.get();
    spares.push_back(std::move(owned));
}
} // namespace

std::unique_ptr<ColliderImpl> PhysicsWorld::TakeSpare(Collider* c)
{
    std::unique_ptr<ColliderImpl> owned = TakeFrom(spareColliders_, c->spare_);
    if (!owned)
        return nullptr;
    // Everything as in a new one (value-initialised), but the objects kept for this life and the
    // room of its lists.
    ColliderImpl& ci = *owned;
    auto shape = std::move(ci.spareShape);
    // Has to travel with the shape: Attach compares it with the new description to decide whether
    // the shape still fits.
    const ShapeParams built = ci.spareBuilt;
    auto object = std::move(ci.spareObject);
    auto segment = std::move(ci.segment);
    auto swept = std::move(ci.swept);
    auto partners = std::move(ci.tag.partners);
    auto receivers = std::move(ci.receivers);
    // Everything worth keeping has been moved to locals by now, as the destructor frees whatever
    // is left. Building anew in the same memory resets every other field without having to list
    // them here.
    ci.~ColliderImpl();
    new (&ci) ColliderImpl();
    ci.spareShape = std::move(shape);
    ci.spareBuilt = built;
    ci.spareObject = std::move(object);
    ci.segment = std::move(segment);
    ci.swept = std::move(swept);
    ci.tag.partners = std::move(partners);
    ci.tag.partners.clear();
    ci.receivers = std::move(receivers);
    ci.receivers.clear();
    return owned;
}

std::unique_ptr<BodyImpl> PhysicsWorld::TakeSpare(Rigidbody* rb)
{
    std::unique_ptr<BodyImpl> owned = TakeFrom(spareBodies_, rb->spare_);
    if (!owned)
        return nullptr;
    BodyImpl& bi = *owned;
    auto body = std::move(bi.body);
    auto partners = std::move(bi.tag.partners);
    auto solids = std::move(bi.solids);
    auto triggers = std::move(bi.triggers);
    // The old compound is not carried over, so the kept body's shape pointer is stale until
    // AddBody makes the body anew.
    bi.~BodyImpl();
    new (&bi) BodyImpl();
    bi.body = std::move(body);
    bi.tag.partners = std::move(partners);
    bi.tag.partners.clear();
    bi.solids = std::move(solids);
    bi.solids.clear();
    bi.triggers = std::move(triggers);
    bi.triggers.clear();
    return owned;
}

void PhysicsWorld::AddCollider(Collider* c)
{
    if (c->impl_)
        return;
    // A join or a leave moves both counters, while ColliderChanged moves only revision_.
    ++membership_;
    ++revision_;
    std::unique_ptr<ColliderImpl> owned = TakeSpare(c);
    if (!owned)
        owned = std::make_unique<ColliderImpl>();
    ColliderImpl* ci = owned.get();
    ci->owner = c;
    ci->id = c->GetInstanceID();
    // The instance ID is the component's own, but the session number is new at each join and so
    // tells one stay from the next.
    ci->session = nextSession_++;
    ci->index = colliders_.size();
    colliders_.push_back(std::move(owned));
    c->impl_ = ci;
    Attach(ci, FindBody(c, nullptr));
}

void PhysicsWorld::RemoveCollider(Collider* c, bool keep)
{
    ColliderImpl* ci = c->impl_;
    if (!ci)
        return;
    ++membership_;
    ++revision_;
    Detach(ci);
    // An orphan left in the list would have Flush attach a record that is already parked or freed.
    orphans_.erase(std::remove(orphans_.begin(), orphans_.end(), ci), orphans_.end());
    c->impl_ = nullptr;
    size_t i = ci->index;
    if (i + 1 != colliders_.size())
    {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    std::unique_ptr<ColliderImpl> owned = std::move(colliders_.back());
    colliders_.pop_back();
    if (keep)
        Park(spareColliders_, std::move(owned), c->spare_);
}

// A component holds either a live record or a parked one. The first call destroys the live one
// without parking it, and the second takes out a parked one, which is freed as the returned
// pointer is dropped.
void PhysicsWorld::ForgetCollider(Collider* c)
{
    RemoveCollider(c, false);
    TakeFrom(spareColliders_, c->spare_);
}

// Expects a new record or one that Detach has just run on. A solid under a body ends up as a slot
// in that body and waits for Rebuild; everything else gets its own collision object and enters the
// world at once.
void PhysicsWorld::Attach(ColliderImpl* ci, BodyImpl* body)
{
    Collider* c = ci->owner;
    ci->orphan = false;
    ci->checkedRevision = 0;
    ci->trigger = c->isTrigger_;
    ci->layer = static_cast<uint8_t>(ClampLayer(c->gameObject()->layer()));
    ci->friction = c->friction_;
    ci->bounciness = c->bounciness_;
    ci->parent = c->transform()->parent();
    ci->built = Describe(c);
    // Reusing the shape saves building it again when a collider is toggled or moves to another
    // body with the same description.
    if (ci->spareShape && ci->spareBuilt == ci->built)
        ci->shape = std::move(ci->spareShape);
    else
    {
        ci->swept.reset(); // it refers to the kept shape
        ci->shape = BuildShape(c, ci->built);
    }
    ci->spareShape.reset();
    ci->body = body;
    // Detach takes this count back using the layer stored in the record, so the layer may only be
    // read anew after Detach.
    if (body)
        CountBodyLayer(ci->layer, 1);
    if (body && !ci->trigger)
    {
        // Valid until Rebuild closes the gaps and numbers the slots again.
        ci->childSlot = static_cast<int>(body->solids.size());
        body->solids.push_back(ci);
        MarkDirty(body);
        return;
    }
    std::unique_ptr<btCollisionObject> obj = std::move(ci->spareObject);
    if (obj)
    {
        // Remade in place, so no flags or proxy handle survive from its earlier use while the
        // allocation does.
        obj->~btCollisionObject();
        new (obj.get()) btCollisionObject();
    }
    else
        obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(ci->shape.get());
    ci->pose = ColliderWorldPose(c);
    obj->setWorldTransform(ci->pose);
    obj->setInterpolationWorldTransform(ci->pose);
    // A new Bullet object starts out flagged static, which would be wrong for a trigger that
    // follows a body.
    int flags = obj->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (ci->trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body)
    {
        // Asleep so Bullet leaves its box alone: UpdateFollowers sets it (the swept volume).
        obj->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->forceActivationState(ISLAND_SLEEPING);
        body->triggers.push_back(ci);
        // The sweep starts at the present pose, so the first one does not stretch from where the
        // trigger was in an earlier use.
        ci->sweepFrom = ci->pose;
        ci->moving = false;
    }
    else
    {
        obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        obj->forceActivationState(ISLAND_SLEEPING);
        StaticChanged(ci);
    }
    obj->setFriction(ci->friction);
    obj->setRestitution(ci->bounciness);
    ci->tag.body = body;
    ci->tag.collider = ci;
    ci->tag.partners.reserve(kPartnersReserved);
    // The tag lives in the heap-allocated record, so this pointer holds even when the vectors swap
    // their entries.
    obj->setUserPointer(&ci->tag);
    StampPairBits(obj.get(), ci->tag);
    int group, mask;
    FilterOf(ci, group, mask);
    world_->addCollisionObject(obj.get(), group, mask);
    ci->filterMask = static_cast<uint32_t>(mask);
    ci->object = std::move(obj);
}

// Undoes Attach and keeps the shape and object for the next one. The body pointer is cleared late
// because the branches above depend on it.
void PhysicsWorld::Detach(ColliderImpl* ci)
{
    if (ci->body)
        CountBodyLayer(ci->layer, -1);
    if (ci->object)
    {
        if (!ci->body)
            StaticChanged(ci);
        world_->removeCollisionObject(ci->object.get());
        ci->spareObject = std::move(ci->object);
        if (ci->body)
        {
            auto& t = ci->body->triggers;
            t.erase(std::remove(t.begin(), t.end(), ci), t.end());
        }
    }
    else if (ci->body && ci->childSlot >= 0)
    {
        // The compound keeps the shape until it is rebuilt; queries skip the empty slot meanwhile.
        ci->body->solids[ci->childSlot] = nullptr;
        MarkDirty(ci->body);
    }
    ci->body = nullptr;
    ci->childSlot = -1;
    ci->moving = false;
    // The swept volume stays with the shape it sums (Attach drops both when it needs a new shape).
    if (ci->shape)
    {
        ci->spareShape = std::move(ci->shape);
        ci->spareBuilt = ci->built;
    }
}

void PhysicsWorld::ColliderChanged(Collider* c)
{
    ColliderImpl* ci = c->impl_;
    if (!ci)
        return;
    ++revision_;
    // Saved because Detach clears it. A collider that has a body stays with it, and only one
    // without a body searches.
    BodyImpl* body = ci->body;
    Detach(ci);
    Attach(ci, body ? body : FindBody(c, nullptr));
}

void PhysicsWorld::AddBody(Rigidbody* rb)
{
    if (rb->impl_)
        return;
    ++revision_;
    std::unique_ptr<BodyImpl> owned = TakeSpare(rb);
    if (!owned)
        owned = std::make_unique<BodyImpl>();
    BodyImpl* bi = owned.get();
    bi->owner = rb;
    bi->id = rb->GetInstanceID();
    bi->index = bodies_.size();
    bodies_.push_back(std::move(owned));
    // Set before the loop at the end, because FindBody only recognises bodies whose impl_ is set.
    rb->impl_ = bi;

    // Mass 0 and the placeholder are provisional; Rebuild gives the body its real mass, shape and
    // filter and adds it to the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placeholder_.get(), btVector3(0, 0, 0));
    if (bi->body)
    {
        // The kept body, made anew in its own memory.
        bi->body->~btRigidBody();
        new (bi->body.get()) btRigidBody(info);
    }
    else
        bi->body = std::make_unique<btRigidBody>(info);
    Transform* t = rb->transform();
    bi->syncedPos = t->position();
    bi->syncedRot = t->rotation();
    btTransform pose(ToBt(bi->syncedRot), ToBt(bi->syncedPos));
    bi->body->setWorldTransform(pose);
    // Both transforms start equal, so the body does not seem to have jumped here from the origin.
    bi->body->setInterpolationWorldTransform(pose);
    bi->body->setLinearVelocity(ToBt(rb->velocity_));
    bi->body->setAngularVelocity(ToBt(rb->angularVelocity_));
    bi->tag.body = bi;
    bi->tag.collider = nullptr;
    bi->tag.partners.reserve(kPartnersReserved);
    bi->body->setUserPointer(&bi->tag);
    bi->kinematic = rb->isKinematic_;
    MarkDirty(bi);

    // Colliders already live below this body now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
        if (ColliderImpl* ci = c->impl_; ci && ci->body != bi && FindBody(c, nullptr) == bi)
        {
            // Reached by colliders that were static or belonged to a body further up. Those under
            // a nearer nested body stay with it.
            Detach(ci);
            Attach(ci, bi);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb, bool keep)
{
    BodyImpl* bi = rb->impl_;
    if (!bi)
        return;
    ++revision_;
    // A body that comes back starts at rest.
    rb->velocity_ = Vector3::zero();
    rb->angularVelocity_ = Vector3::zero();
    if (bi->inWorld)
        world_->removeRigidBody(bi->body.get());
    bi->inWorld = false;

    // Its colliders become static (or join a body further up), unless they are being switched off
    // with the body's object anyway.
    GameObject* go = rb->gameObject();
    // In that case making static objects would be wasted work, so the colliders wait as orphans
    // for their own removal or for Flush.
    bool goingAway = go->isDestroying() || !go->activeInHierarchy();
    // Kept between calls (a pooled shot leaves every use); nothing below calls back in here.
    static auto* scratch = new std::vector<ColliderImpl*>(); // never destroyed, as the world may outlive it
    // A copy is needed because Detach and Attach change the solids and triggers lists during the
    // walk.
    std::vector<ColliderImpl*>& members = *scratch;
    members.clear();
    for (ColliderImpl* ci : bi->solids)
        if (ci)
            members.push_back(ci);
    members.insert(members.end(), bi->triggers.begin(), bi->triggers.end());
    for (ColliderImpl* ci : members)
    {
        Detach(ci);
        if (goingAway)
        {
            ci->orphan = true;
            orphans_.push_back(ci);
        }
        else
            Attach(ci, FindBody(ci->owner, bi));
    }
    // Detaching its colliders marked it dirty again (dirty: it is in the list, until Flush).
    if (bi->dirty)
        dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), bi), dirty_.end());
    rb->impl_ = nullptr;
    size_t i = bi->index;
    if (i + 1 != bodies_.size())
    {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    std::unique_ptr<BodyImpl> owned = std::move(bodies_.back());
    bodies_.pop_back();
    if (keep)
        Park(spareBodies_, std::move(owned), rb->spare_);
}

void PhysicsWorld::ForgetBody(Rigidbody* rb)
{
    RemoveBody(rb, false);
    TakeFrom(spareBodies_, rb->spare_);
}

void PhysicsWorld::BodyChanged(Rigidbody* rb)
{
    ++revision_;
    if (rb->impl_)
        MarkDirty(rb->impl_);
}

// The flag means the body is in dirty_, so it is never listed twice and several changes cost one
// rebuild.
void PhysicsWorld::MarkDirty(BodyImpl* bi)
{
    if (bi->dirty)
        return;
    bi->dirty = true;
    dirty_.push_back(bi);
}

void PhysicsWorld::Flush()
{
    if (!orphans_.empty() || !dirty_.empty())
        ++revision_;
    // Orphans whose object stayed on after all find their place.
    if (!orphans_.empty())
    {
        auto orphans = std::move(orphans_);
        orphans_.clear();
        // The flag decides, not the list: an orphan may have been attached since, through
        // ColliderChanged or AddBody. One listed twice is attached once, because Attach clears the
        // flag.
        for (ColliderImpl* ci : orphans)
            if (ci->orphan)
                Attach(ci, FindBody(ci->owner, nullptr));
    }
    while (!dirty_.empty())
    {
        // The list is moved out first, so a body marked during the pass goes into a fresh list and
        // gets another round.
        auto dirty = std::move(dirty_);
        dirty_.clear();
        for (BodyImpl* bi : dirty)
            Rebuild(bi);
    }
}

// Brings the Bullet body in line with its component and colliders. The body is out of the world
// while its shape, mass, flags and filter change, and is added back at the end.
void PhysicsWorld::Rebuild(BodyImpl* bi)
{
    bi->dirty = false;
    Rigidbody* rb = bi->owner;
    btRigidBody* body = bi->body.get();
    if (bi->inWorld)
        world_->removeRigidBody(body);
    bi->inWorld = false;

    std::vector<ColliderImpl*> solids;
    for (ColliderImpl* ci : bi->solids)
        if (ci)
        {
            // Closes the gaps Detach left: with slots A, empty, C, collider C moves from 2 to 1.
            // Children are added in this same order, so childSlot is also the child's index in the
            // compound.
            ci->childSlot = static_cast<int>(solids.size());
            solids.push_back(ci);
        }
    bi->solids = solids;

    // The old compound and shapes are held until the body points at the new shape, so it never
    // refers to a freed one.
    std::unique_ptr<btCompoundShape> old = std::move(bi->compound);
    auto oldShapes = std::move(bi->childShapes);
    bi->childShapes.clear();
    bi->solidLayers = 0;
    float friction = 0, bounciness = 0;
    if (!solids.empty())
    {
        bi->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (ColliderImpl* ci : solids)
        {
            Transform* ct = ci->owner->transform();
            Transform* bt = rb->transform();
            btTransform rel;
            // On the body's own object the rotations cancel and only the scaled centre remains:
            // centre (0, 1, 0) at scale 2 gives (0, 2, 0).
            if (ct == bt)
                rel = btTransform(btQuaternion::getIdentity(),
                                  ToBt(Vector3::Scale(ci->owner->center(), ct->lossyScale())));
            else
            {
                // Takes the child's world pose into the body's frame. With an unrotated body at
                // (5, 0, 0), a centre at (7, 1, 0) becomes (2, 1, 0). Scale is not divided out,
                // because the Bullet body has none.
                Quaternion inv = Quaternion::Inverse(bt->rotation());
                rel = btTransform(ToBt(inv * ct->rotation()),
                                  ToBt(inv * (ct->TransformPoint(ci->owner->center()) - bt->position())));
            }
            // For a solid under a body the pose is relative to that body, while Attach stores a
            // world pose for colliders with their own object.
            ci->pose = rel;
            bi->compound->addChildShape(rel, ci->shape.get());
            // A shared hold on the shape, which keeps it alive for the compound after the collider
            // has detached.
            bi->childShapes.push_back(ci->shape);
            bi->solidLayers |= 1u << ci->layer;
            friction += ci->friction;
            bounciness += ci->bounciness;
        }
        // The body has a single surface, so it gets the plain mean: frictions 0.2 and 0.6 give
        // 0.4.
        friction /= static_cast<float>(solids.size());
        bounciness /= static_cast<float>(solids.size());
        body->setCollisionShape(bi->compound.get());
    }
    else
    {
        body->setCollisionShape(placeholder_.get());
        friction = 0.6f;
    }
    old.reset();
    oldShapes.clear();

    // Bullet derives an added kinematic body's velocity itself from now on.
    ResolveVelocity(bi);
    bi->kinematic = rb->isKinematic_;
    bi->detect = rb->detectCollisions_;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (bi->kinematic)
    {
        body->setMassProps(0, btVector3(0, 0, 0));
        // A mass-0 body gets the static flag; a kinematic one must not keep it.
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Clears any frozen axes left from when the body was dynamic.
        body->setLinearFactor(btVector3(1, 1, 1));
        body->setAngularFactor(btVector3(1, 1, 1));
    }
    else
    {
        // Bullet treats mass 0 as static, so a tiny floor keeps the body dynamic.
        float m = std::max(rb->mass_, 1e-7f);
        // Used when there is no compound to compute it from; mass 2 gives 0.2 on each axis.
        btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);
        if (bi->compound)
            bi->compound->calculateLocalInertia(m, inertia);
        body->setCollisionFlags(flags);
        body->setMassProps(m, inertia);
        // Bullet multiplies motion by these factors, so 0 locks an axis and 1 leaves it free.
        auto frozen = [&](RigidbodyConstraints c) { return Any(rb->constraints_ & c) ? 0.0f : 1.0f; };
        body->setLinearFactor(btVector3(frozen(RigidbodyConstraints::FreezePositionX),
                                        frozen(RigidbodyConstraints::FreezePositionY),
                                        frozen(RigidbodyConstraints::FreezePositionZ)));
        body->setAngularFactor(btVector3(frozen(RigidbodyConstraints::FreezeRotationX),
                                         frozen(RigidbodyConstraints::FreezeRotationY),
                                         frozen(RigidbodyConstraints::FreezeRotationZ)));
    }
    body->updateInertiaTensor();
    body->setDamping(0, 0);
    body->setFriction(friction);
    body->setRestitution(bounciness);
    // Bullet must not put the body to sleep by itself. The forced form is used because the
    // ordinary setter does not leave this state once set.
    body->forceActivationState(DISABLE_DEACTIVATION);

    int group, mask;
    BodyFilter(bi, group, mask);
    // A kinematic body without solids has nothing to collide with and stays out of the world. A
    // dynamic one goes in even without solids, or it would not move.
    if (!solids.empty() || !bi->kinematic)
    {
        StampPairBits(body, bi->tag);
        world_->addRigidBody(body, group, mask);
        body->setGravity(btVector3(0, 0, 0));
        bi->inWorld = true;
    }
    // Triggers have their own objects and were not added again above, so a change of the body's
    // detection setting has to be carried to them here.
    for (ColliderImpl* ci : bi->triggers)
    {
        int g, m;
        FilterOf(ci, g, m);
        RefreshFilter(ci->object.get(), g, m);
        ci->filterMask = static_cast<uint32_t>(m);
    }
}
} // namespace engine::detail
