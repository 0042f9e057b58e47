#pragma once
// Engine-internal: the Bullet world behind Physics, Rigidbody and Collider. Game code never includes it.
//
// Bullet objects we add:
// - a Rigidbody is one btRigidBody whose shape is a compound of its solid colliders (a placeholder
//   shape that meets nothing when it has none); a kinematic body without solid colliders stays out of
//   Bullet and only its trigger colliders are there;
// - every trigger collider and every collider without a body is its own btCollisionObject; a trigger on
//   a body follows the body (kinematic flags, no contact response, asleep: we set its box).
// Every object is added with group = its layer bits and mask = the collision matrix rows, and an
// overlap filter drops the pairs no game code is told of (static-static, a body with itself, solid
// pairs without a dynamic body), so Bullet never works on them. Bullet solves and reports the solid pairs; pairs with a trigger are
// tested by us (PhysicsInternal.h) on the broadphase pairs of the detection after the step.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btMinkowskiSumShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail
{
struct BodyImpl;
struct ColliderImpl;

// The user pointer of every Bullet object we add.
struct ObjectTag
{
    BodyImpl* body = nullptr;         // what the object moves with; null for a static collider
    ColliderImpl* collider = nullptr; // null for a body's compound: its children resolve by index
    // The other proxies of its broadphase pairs (kept by PairCache; see PhysicsInternal.h).
    std::vector<btBroadphaseProxy*> partners;
};
class PairCache;
class ObstacleGrid;

// Both records are laid out by what the step reads, and start on a cache line: every step's passes
// over all colliders and bodies (CheckColliders, PushBodies, the pair filter...) read their first
// line and little else, so the steady step touches one or two lines a record instead of four to
// eight scattered ones. Nothing depends on the order or place of fields; keep the hot ones first.
struct alignas(64) ColliderImpl
{
    // First line: what the check of every collider every step and the pair filter read.
    Collider* owner = nullptr;
    BodyImpl* body = nullptr;
    Transform* parent = nullptr;
    // The revision of its transform's tree when the step last compared shape and pose (0: never).
    uint64_t checkedRevision = 0;
    std::unique_ptr<btCollisionObject> object; // static colliders and triggers
    int id = 0;
    uint32_t session = 0; // new on every enable, so a re-enabled collider enters again
    // What the Bullet side was built from; compared every step (with built and parent).
    float friction = 0;
    float bounciness = 0;
    uint8_t layer = 0; // 0-31
    bool trigger = false;
    bool orphan = false; // its body went away while its object was being switched off
    // Triggers on a body: whether it moved in the last step (its box is then the volume swept).
    bool moving = false;
    // Own object: the mask its proxy was last given. The rest of its filter follows the layer and
    // its body's detection, which change only as the object joins again or its body is rebuilt
    // (both set the filter anew), so the check refreshes it only when the layer's row differs.
    uint32_t filterMask = 0;

    ObjectTag tag;
    size_t index = 0;   // in PhysicsWorld::colliders_
    int childSlot = -1; // solid collider of a body: index in its compound

    // Triggers on a body: where the last step left it (or where a teleport put it), and the volume it
    // swept since (its shape at the end pose plus the segment back to the start). Their move after
    // every step reads these two lines and the first.
    alignas(64) btTransform sweepFrom;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btConvexHullShape> segment;
    std::unique_ptr<btMinkowskiSumShape> swept;

    ShapeParams built;
    alignas(64) btTransform pose; // own object: world pose; compound child: pose relative to the body

    // The behaviours its calls go to (on its object and on its body's), found again only when the
    // components of either object changed (GameObject::componentsRevision).
    std::vector<Behaviour*> receivers;
    bool receiversKnown = false;
    uint64_t receiversRevision = 0;
    const GameObject* receiversBodyObject = nullptr;
    uint64_t receiversBodyRevision = 0;

    // What a detach leaves for the next attach (a pooled shot comes back as it went): the shape, used
    // again when the collider describes the same one, and its object, made anew in the same memory.
    std::shared_ptr<btCollisionShape> spareShape;
    ShapeParams spareBuilt;
    std::unique_ptr<btCollisionObject> spareObject;
};

struct alignas(64) BodyImpl
{
    // First line: what every pass over the bodies (push, forces, write-back, followers) and the pair
    // filter read.
    Rigidbody* owner = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderImpl*> triggers;
    uint32_t solidLayers = 0;
    bool inWorld = false;
    bool dirty = false;
    bool kinematic = false;
    bool detect = true;
    bool moved = false;
    bool hasMovePos = false, hasMoveRot = false;
    // A kinematic body outside Bullet (a shot): the velocity its last step's move implies is worked
    // out from velocityFrom/To when it is read (PhysicsWorld::ResolveVelocity), as most are never read.
    bool velocityPending = false;
    int id = 0;

    // The transform pose we last pushed or wrote; a difference is a teleport by game code.
    Vector3 syncedPos;
    Quaternion syncedRot;
    std::vector<ColliderImpl*> solids; // compound children by index; null once removed, until rebuilt
    size_t index = 0;

    alignas(64) btVector3 stepVelocity{0, 0, 0}; // velocity going into the last step (relativeVelocity)
    btVector3 stepFrom{0, 0, 0};     // where a dynamic body started the step (push-out cap)
    // Accumulated until the next step.
    btVector3 force{0, 0, 0}, accel{0, 0, 0}, impulse{0, 0, 0}, deltaV{0, 0, 0};
    btVector3 torque{0, 0, 0}, angAccel{0, 0, 0}, angImpulse{0, 0, 0}, angDeltaV{0, 0, 0};

    ObjectTag tag;
    std::vector<std::shared_ptr<btCollisionShape>> childShapes; // alive while the compound uses them

    Vector3 movePos;
    Quaternion moveRot;

    float velocityStep = 0;
    btTransform velocityFrom, velocityTo;
};

class PhysicsWorld
{
public:
    // Creates the world on first use.
    static PhysicsWorld& Get();
    static PhysicsWorld* Existing();
    // App::ResetWorld: drops every Bullet object and pair and restores the settings.
    static void Reset();
    static void EnsureHooks();

    struct Settings
    {
        Vector3 gravity{0, -9.81f, 0};
        bool queriesHitTriggers = true;
    };
    static Settings& settings();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void AddCollider(Collider* c);
    // keep: its Bullet side waits on the collider for it to come back (switched off, not destroyed).
    void RemoveCollider(Collider* c, bool keep = true);
    // The collider is being destroyed: it leaves, and what was kept for it goes.
    void ForgetCollider(Collider* c);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb, bool keep = true);
    void ForgetBody(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);
    // Rigidbody::SetPosition/SetRotation: the transform moved; push it now.
    void TeleportBody(BodyImpl* bi);
    // Gives a kinematic body outside Bullet the velocity of its last step's move, if not yet done.
    void ResolveVelocity(BodyImpl* bi);

    // The fixed step: sync, simulate, write back, find touching pairs, buffer their calls.
    void Step();
    // The buffered trigger and collision calls of the last step.
    void Dispatch();
    // Structural changes, then transforms moved by game code.
    void SyncTransforms();

    // Queries.
    struct QueryFilter
    {
        uint32_t layers = 0;
        bool triggers = true;
    };
    static QueryFilter MakeFilter(uint32_t layerMask, QueryTriggerInteraction q);
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, QueryFilter f,
                 RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance,
                                       QueryFilter f);
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, QueryFilter f, bool firstOnly);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, QueryFilter f,
                    RaycastHit* hit);

    // For tests: the segment a ray asks about (false when none is inside the world), Bullet's own
    // answer for it (its walk of the whole broadphase, nothing kept), and the static objects' grid.
    bool SegmentOf(const Vector3& origin, const Vector3& dir, float maxDistance, btVector3& from, btVector3& to);
    bool BulletRayBlocked(const btVector3& from, const btVector3& to, QueryFilter f);
    // Whether the grid answers the filter's blocked rays (nothing on a body is on its layers).
    bool ObstaclesAnswer(const QueryFilter& f) const { return (f.layers & bodyLayers_) == 0; }
    // The grid filing at least the layers, current.
    ObstacleGrid& Obstacles(uint32_t layers);
    btCollisionWorld& BulletWorld() { return *world_; }

    // Used by the Bullet callbacks.
    btScalar SplitImpulseThreshold() const { return world_->getSolverInfo().m_splitImpulsePenetrationThreshold; }
    // Bullet's pair pass after the step: the overlap test of a pair with a trigger.
    void TestTriggerPair(const btCollisionObject* a, const btCollisionObject* b);
    static bool PairAllowed(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    static ColliderImpl* Resolve(const ObjectTag* tag, int childIndex);
    static bool Accepts(const ObjectTag* tag, const QueryFilter& f);
    static bool Accepts(const ColliderImpl* c, const QueryFilter& f);

private:
    struct RawContact
    {
        int idA, idB;
        ColliderImpl* a;
        ColliderImpl* b;
        float distance;
        btVector3 point;
        btVector3 normal; // from b toward a
        // Where it came from: the detection after the step, or the solver inside it.
        enum Source : uint8_t
        {
            Final,
            Solver,
        } source;
        bool pushed;  // the solver applied an impulse to it
        uint32_t seq; // position as found, the last key of the sort (a stable sort takes a buffer)
    };
    struct TouchPair
    {
        int idA, idB;
        Ref<Collider> a, b;
        uint32_t sessionA, sessionB;
        bool trigger;
        // This step only: where its contacts are in contacts_, and the two sides' bodies.
        size_t contactBegin, contactCount;
        BodyImpl* bodyA;
        BodyImpl* bodyB;
        // Solid pairs: steps in a row without contact points (kept for one, see BuildPairs).
        int missed;
    };
    enum class EventKind
    {
        TriggerEnter,
        TriggerStay,
        TriggerExit,
        CollisionEnter,
    };
    struct ContactData
    {
        Vector3 point;
        Vector3 normal; // from b toward a
        float separation;
    };
    struct Event
    {
        EventKind kind;
        Ref<Collider> a, b;
        // The sides' lives when the call was buffered: a side switched off (or off and on) during
        // the dispatch gets nothing more, and nothing more is said about it.
        uint32_t sessionA, sessionB;
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 velA, velB;
        // Collision enters: the range of its points in the contact list buffered with the events.
        size_t contactBegin, contactCount;
    };

    // The kept Bullet side of a component coming back, as a new one would be but for the objects it
    // keeps; null when there is none.
    std::unique_ptr<ColliderImpl> TakeSpare(Collider* c);
    std::unique_ptr<BodyImpl> TakeSpare(Rigidbody* rb);
    void Attach(ColliderImpl* ci, BodyImpl* body);
    void Detach(ColliderImpl* ci);
    void MarkDirty(BodyImpl* bi);
    void Flush();
    void Rebuild(BodyImpl* bi);
    void CheckColliders();
    void PushBodies(bool applyMoves);
    // A dynamic body's MovePosition: the move is swept against walls (static colliders and kinematic
    // bodies) and ends at the first face met, sliding along it with what is left of the move.
    btVector3 SweptMove(const BodyImpl* bi, const btTransform& from, const btVector3& to);
    void ApplyForces(float dt);
    void WriteBack();
    // Keeps the broadphase boxes of triggers that moved last step in the broadphase's moving tree (see
    // Step).
    void HoldMovingTriggers();
    // Moves the triggers of bodies to their final poses; a moving one gets the box of the volume it
    // swept this step, so the pair pass meets everything it passed (fast shots through thin walls).
    void UpdateFollowers();
    // afterSolve: the solid contacts the step itself found and solved (a kinematic push separates
    // the pair again before the end of the step, yet it touched).
    void GatherContacts(bool afterSolve);
    void BuildPairs();
    void Diff();
    void DeliverSide(const Event& e, bool sideA);
    static bool Live(const Event& e);
    void RefreshFilter(btCollisionObject* obj, int group, int mask);
    void BodyFilter(const BodyImpl* bi, int& group, int& mask) const;
    BodyImpl* FindBody(const Collider* c, const BodyImpl* exclude) const;
    void FilterOf(const ColliderImpl* ci, int& group, int& mask) const;
    bool WasTouching(int idA, int idB) const;
    // Length of the ray inside the world's bounds, or < 0 when it meets nothing there.
    float ClipToWorld(const btVector3& origin, const btVector3& dir, float maxDistance, float pad) const;
    bool RaySegment(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from,
                    btVector3& to, float& length);
    // Whether anything the filter takes lies on the segment: Bullet's ray test stopped at the first
    // hit it takes, answered again from rayAnswers_ while revision_ stands.
    bool RayBlocked(const btVector3& from, const btVector3& to, QueryFilter f);
    void CountBodyLayer(int layer, int delta);
    // A static collider's Bullet object joined or left, or has a new shape or box.
    void StaticChanged(const ColliderImpl* ci) { ++staticRevision_[ci->layer]; }

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PairCache> pairCache_; // outlives the broadphase, which does not own it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btSphereShape> placeholder_;
    std::unique_ptr<btRigidBody> velocityProbe_; // works out the velocities ResolveVelocity gives

    std::vector<std::unique_ptr<ColliderImpl>> colliders_;
    std::vector<std::unique_ptr<BodyImpl>> bodies_;
    // The Bullet sides of components switched off (index: the place here), each known to its
    // component, which takes it back when it comes on again: a pooled shot's trip out and back builds
    // no body, collider, shape or object of ours anew. Bullet still sees every remove and add.
    std::vector<std::unique_ptr<ColliderImpl>> spareColliders_;
    std::vector<std::unique_ptr<BodyImpl>> spareBodies_;
    std::vector<BodyImpl*> dirty_;
    uint32_t matrix_[32] = {}; // the collision matrix the filters were last checked against
    std::vector<ColliderImpl*> orphans_;
    uint32_t nextSession_ = 1;
    uint64_t membership_ = 0; // counts colliders joining and leaving (DeliverSide)
    // Counts the changes a query can see: colliders and bodies joining, leaving or rebuilt, poses
    // pushed (the step, SyncTransforms, a teleport). Game code asks the same sight ray several
    // times a frame with nothing changed in between; those asks take the answer kept here.
    uint64_t revision_ = 1;
    struct RayAnswer
    {
        uint64_t revision = 0; // 0: empty
        float from[3], to[3];
        QueryFilter filter;
        bool hit;
    };
    std::array<RayAnswer, 128> rayAnswers_{};
    // Counts the changes of the static colliders' Bullet objects per layer: one joining or leaving,
    // a new shape or box. The obstacle grid is built again when a layer it files changed (a static
    // collider moved every step, the hero's drone, is on a layer no sight ray asks for).
    std::array<uint64_t, 32> staticRevision_{};
    // Colliders on bodies (solid or trigger) per layer: a blocked-ray ask whose layers take none
    // can meet static colliders only, and goes to the grid.
    std::array<uint32_t, 32> bodyLayerCount_{};
    uint32_t bodyLayers_ = 0;
    std::unique_ptr<ObstacleGrid> obstacles_;

    std::vector<RawContact> raw_;
    std::vector<ContactData> contacts_;
    std::vector<TouchPair> prev_, cur_;
    std::vector<Event> events_;
    std::vector<ContactData> eventContacts_; // the points of events_' collision enters
    // What Dispatch is delivering; kept between steps with their capacity, as the receivers are.
    std::vector<Event> dispatched_;
    std::vector<ContactData> dispatchedContacts_;
    std::vector<Ref<Behaviour>> receivers_;
    std::vector<ContactPoint> points_;
    bool dispatching_ = false;
};
} // namespace engine::detail
