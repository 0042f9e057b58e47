// A blocked-ray ask whose layers nothing on a body takes is answered from the grid of static
// colliders. Its answer must be Bullet's own (its ray test over the whole broadphase), and the grid
// must hand the exact test the very objects Bullet's tree walk reaches: in a seeded world where
// obstacles are added, moved, resized, switched, destroyed and turned into triggers while shots fly
// and units drive, with and without a step or a sync between, for rays that graze boxes' faces and
// edges, run along the axes, start inside obstacles or outside the field.
#include "fixture.h"

#include <algorithm>
#include <random>

#include "engine/physics/ObstacleRays.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace phystest
{
namespace
{
using engine::detail::ObjectTag;
using engine::detail::ObstacleGrid;
using engine::detail::PhysicsWorld;
using ObstacleRayTest = PhysicsTest;

constexpr int kOther = 12;

PhysicsWorld& World()
{
    return *PhysicsWorld::Existing();
}

// The objects Bullet's walk hands to the exact test: every leaf whose box the ray passes.
struct Reached : public btCollisionWorld::RayResultCallback
{
    std::vector<const btCollisionObject*> objects;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const_cast<Reached*>(this)->objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// Bullet's reached objects the grid must have: static colliders the filter takes.
std::vector<const btCollisionObject*> StaticReached(const btVector3& from, const btVector3& to,
                                                    const PhysicsWorld::QueryFilter& f)
{
    Reached r;
    World().BulletWorld().rayTest(from, to, r);
    std::vector<const btCollisionObject*> out;
    for (const btCollisionObject* o : r.objects)
    {
        const ObjectTag* tag = engine::detail::TagOf(o);
        if (tag && tag->collider && !tag->body && PhysicsWorld::Accepts(tag->collider, f))
            out.push_back(o);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Field
{
public:
    explicit Field(uint32_t seed) : rng_(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Vector3 Ground(float y) { return {Uniform(-12, 12), y, Uniform(-12, 12)}; }

    // Static boxes (some turned), spheres, capsules and hulls on the sight layers, triggers among
    // them, and a few on a layer no sight ray asks for.
    GameObject* AddObstacle()
    {
        GameObject* go = GameObject::Create("Obs" + std::to_string(made_++));
        go->SetLayer(Pick(3) == 0 ? kOther : (Pick(8) == 0 ? kZone : kObs));
        go->transform()->SetPosition(Ground(Uniform(0, 1.5f)));
        if (Pick(2))
            go->transform()->SetRotation(Quaternion::Euler(0, Uniform(0, 360), 0));
        Collider* c = nullptr;
        switch (Pick(5))
        {
        case 0:
        case 1:
            c = Sized(go->AddComponent<BoxCollider>());
            break;
        case 2:
        {
            auto* s = go->AddComponent<SphereCollider>();
            s->SetRadius(Uniform(0.2f, 1));
            c = s;
            break;
        }
        case 3:
        {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetRadius(Uniform(0.2f, 0.6f));
            cap->SetHeight(Uniform(0.5f, 3));
            c = cap;
            break;
        }
        default:
        {
            auto* hull = go->AddComponent<MeshCollider>();
            hull->SetPoints({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.6f}, {0, 1.2f, 0}});
            c = hull;
            break;
        }
        }
        if (Pick(8) == 0)
            c->SetIsTrigger(true);
        obstacles_.push_back(go);
        return go;
    }

    // Shots and units on layers of their own, as in a battle.
    void AddMovers(int shots, int units)
    {
        for (int i = 0; i < shots; ++i)
        {
            GameObject* shot = GameObject::Create("Shot" + std::to_string(i));
            shot->SetLayer(kBullet);
            shot->transform()->SetPosition(Ground(0.6f));
            shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
            auto* s = shot->AddComponent<SphereCollider>();
            s->SetRadius(0.15f);
            s->SetIsTrigger(true);
            shots_.push_back(shot);
        }
        for (int i = 0; i < units; ++i)
        {
            GameObject* unit = GameObject::Create("Unit" + std::to_string(i));
            unit->SetLayer(kUnit);
            unit->transform()->SetPosition(Ground(0.5f));
            auto* rb = unit->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetConstraints(RigidbodyConstraints::PlanarYaw);
            rb->SetVelocity({Uniform(-3, 3), 0, Uniform(-3, 3)});
            unit->AddComponent<BoxCollider>()->SetSize({0.8f, 1, 0.8f});
        }
    }

    void Change(App& app)
    {
        GameObject* go = obstacles_.empty() ? nullptr : obstacles_[Pick(static_cast<int>(obstacles_.size()))];
        switch (Pick(9))
        {
        case 0:
            AddObstacle();
            break;
        case 1:
            if (go)
                go->transform()->SetPosition(Ground(Uniform(0, 1.5f)));
            break;
        case 2:
            if (go)
                if (auto* box = go->GetComponent<BoxCollider>())
                    Sized(box);
            break;
        case 3:
            if (go)
                go->SetActive(!go->activeSelf());
            break;
        case 4:
            if (go)
            {
                DestroyImmediate(go);
                obstacles_.erase(std::find(obstacles_.begin(), obstacles_.end(), go));
            }
            break;
        case 5:
            if (go)
                go->SetLayer(go->layer() == kObs ? kOther : kObs);
            break;
        case 6:
            if (go)
                if (auto* c = go->GetComponent<Collider>())
                    c->SetIsTrigger(!c->isTrigger());
            break;
        case 8:
            // Nudged again before Bullet's broadphase settled it: its tree box is widened beyond
            // its own box.
            if (go)
                for (int k = 0; k < 3; ++k)
                {
                    go->transform()->SetPosition(go->transform()->position() + Vector3(Uniform(-0.03f, 0.03f), 0, 0));
                    Physics::SyncTransforms();
                }
            break;
        case 7:
            for (GameObject* shot : shots_)
                shot->transform()->SetPosition(shot->transform()->position() +
                                               Vector3(Uniform(-1, 1), 0, Uniform(-1, 1)));
            break;
        }
        int after = Pick(3);
        if (after == 1)
            Physics::SyncTransforms();
        else if (after == 2)
            app.Step(kStep);
    }

    // A segment of one of the awkward kinds, or just any.
    std::pair<Vector3, Vector3> Segment()
    {
        int kind = Pick(8);
        if (kind >= 4 || obstacles_.empty())
        {
            Vector3 from = Ground(Uniform(0.1f, 1.2f)), to = Ground(Uniform(0.1f, 1.2f));
            if (kind == 4) // along an axis
                to.z = from.z, to.y = from.y;
            else if (kind == 5) // from far outside the field
                from = from * 4;
            return {from, to};
        }
        // On the broadphase box of an obstacle: along a face, through an edge or a corner, or from
        // inside it.
        GameObject* go = obstacles_[Pick(static_cast<int>(obstacles_.size()))];
        Collider* c = go->GetComponent<Collider>();
        if (!c || !c->impl() || !c->impl()->object)
            return {Ground(0.5f), Ground(0.5f)};
        // Its own box, or its box in Bullet's tree (wider after moves).
        auto* p = static_cast<btDbvtProxy*>(c->impl()->object->getBroadphaseHandle());
        btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        if (Pick(2))
            lo = p->leaf->volume.Mins(), hi = p->leaf->volume.Maxs();
        Vector3 l(lo.x(), lo.y(), lo.z()), h(hi.x(), hi.y(), hi.z());
        Vector3 mid = (l + h) * 0.5f;
        if (kind == 0) // along the top face
            return {Vector3(l.x - 3, h.y, mid.z), Vector3(h.x + 3, h.y, Uniform(l.z, h.z))};
        if (kind == 1) // along a side face
            return {Vector3(l.x, mid.y, l.z - 3), Vector3(l.x, Uniform(l.y, h.y), h.z + 3)};
        if (kind == 2) // through a corner
            return {Vector3(l.x - 2, h.y - 1, l.z - 2) + Vector3(0, Uniform(0, 1), 0),
                    Vector3(l.x, h.y, l.z) + (Vector3(l.x, h.y, l.z) - Vector3(l.x - 2, h.y - 1, l.z - 2))};
        return {mid, Ground(mid.y)}; // from inside
    }

private:
    BoxCollider* Sized(BoxCollider* box)
    {
        box->SetSize({Uniform(0.3f, 2.5f), Uniform(0.3f, 2), Uniform(0.3f, 2.5f)});
        return box;
    }

    std::mt19937 rng_;
    std::vector<GameObject*> obstacles_;
    std::vector<GameObject*> shots_;
    int made_ = 0;
};

struct Ask
{
    uint32_t mask;
    QueryTriggerInteraction triggers;
};

TEST_F(ObstacleRayTest, AnswersAndReachesAsBulletThroughChanges)
{
    LayerMask::SetLayerName(kOther, "Other");
    const Ask asks[] = {
        {LayerMask::GetMask({"Obs", "Other"}), QueryTriggerInteraction::UseGlobal},
        {LayerMask::GetMask({"Obs"}), QueryTriggerInteraction::Ignore},
        {LayerMask::GetMask({"Other", "Zone"}), QueryTriggerInteraction::Collide},
    };
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        Field field(seed);
        for (int i = 0; i < 80; ++i)
            field.AddObstacle();
        field.AddMovers(60, 8);
        // Rays asked before any step meet the boxes the obstacles joined with; later, the boxes
        // Bullet widened when they were moved.
        Physics::SyncTransforms();
        int blocked = 0, clear = 0, reached = 0;
        for (int round = 0; round < 120; ++round)
        {
            if (round > 0)
                field.Change(app);
            for (int i = 0; i < 40; ++i)
            {
                auto [from, to] = field.Segment();
                Vector3 d = to - from;
                float len = d.magnitude();
                if (len <= 0)
                    continue;
                for (const Ask& a : asks)
                {
                    PhysicsWorld::QueryFilter f = PhysicsWorld::MakeFilter(a.mask, a.triggers);
                    bool answer = Physics::Raycast(from, d / len, len, a.mask, a.triggers);
                    btVector3 bf, bt;
                    if (!World().SegmentOf(from, d / len, len, bf, bt))
                    {
                        EXPECT_FALSE(answer);
                        continue;
                    }
                    ASSERT_TRUE(World().ObstaclesAnswer(f));
                    bool bullet = World().BulletRayBlocked(bf, bt, f);
                    ASSERT_EQ(answer, bullet) << "round " << round << " ray " << i;
                    (bullet ? blocked : clear)++;

                    std::vector<const btCollisionObject*> grid;
                    ASSERT_TRUE(World().Obstacles(f.layers).Candidates(bf, bt, f.layers, f.triggers, grid));
                    std::sort(grid.begin(), grid.end());
                    ASSERT_EQ(grid, StaticReached(bf, bt, f)) << "round " << round << " ray " << i;
                    reached += static_cast<int>(grid.size());
                }
            }
        }
        // Both answers, and rays reaching obstacles, occur often enough to mean something.
        EXPECT_GT(blocked, 2000);
        EXPECT_GT(clear, 2000);
        EXPECT_GT(reached, 10000);
    }
}

// What the grid leaves out must not change an answer: a body's collider on a sight layer sends the
// ask back to Bullet's whole walk, and a static collider is seen where it is at once.
TEST_F(ObstacleRayTest, BodiesOnTheLayersAndMovedObstaclesBlock)
{
    uint32_t mask = LayerMask::GetMask({"Obs"});
    const Vector3 from(0, 0.5f, 0), dir(0, 0, 1);
    Box("Far", {0, 0.5f, 20}, {1, 1, 1}, kObs);
    GameObject* crate = Box("Crate", {5, 0.5f, 5}, {1, 1, 1}, kObs);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));

    // A kinematic body with a box on the sight layer, in the way.
    GameObject* mover = Box("Mover", {0, 0.5f, 5}, {1, 1, 1}, kObs);
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    EXPECT_FALSE(World().ObstaclesAnswer(PhysicsWorld::MakeFilter(mask, QueryTriggerInteraction::UseGlobal)));
    // Once the body has gone, the grid answers again.
    DestroyImmediate(mover);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    EXPECT_TRUE(World().ObstaclesAnswer(PhysicsWorld::MakeFilter(mask, QueryTriggerInteraction::UseGlobal)));
    // A shot's trigger on the sight layer.
    GameObject* shot = Projectile("Shot", {0, 0.5f, 6}, 0.3f, kObs);
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    DestroyImmediate(shot);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    EXPECT_TRUE(World().ObstaclesAnswer(PhysicsWorld::MakeFilter(mask, QueryTriggerInteraction::UseGlobal)));

    // A body's box that loses its body becomes a static obstacle in the grid.
    GameObject* parked = Box("Parked", {0, 0.5f, 4}, {1, 1, 1}, kObs);
    parked->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(1);
    DestroyImmediate(parked->GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_TRUE(World().ObstaclesAnswer(PhysicsWorld::MakeFilter(mask, QueryTriggerInteraction::UseGlobal)));
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    DestroyImmediate(parked);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));

    // A static box moved by its parent.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* held = Box("Held", {8, 0.5f, 3}, {1, 1, 1}, kObs);
    held->transform()->SetParent(holder->transform(), true);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    holder->transform()->SetPosition({-8, 0, 0});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    DestroyImmediate(holder);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));

    // Boxes spread past the float range leave no grid (building one threw): Bullet answers.
    GameObject* east = Box("East", {1.75e38f, 0.5f, 7}, {1, 1, 1}, kObs);
    GameObject* west = Box("West", {-1.75e38f, 0.5f, 7}, {1, 1, 1}, kObs);
    Steps(1);
    const PhysicsWorld::QueryFilter f = PhysicsWorld::MakeFilter(mask, QueryTriggerInteraction::UseGlobal);
    btVector3 bf, bt;
    ASSERT_TRUE(World().SegmentOf(from, dir, 10, bf, bt));
    Reached none;
    EXPECT_FALSE(World().Obstacles(f.layers).RayTest(bf, bt, f.layers, f.triggers, none));
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    DestroyImmediate(east);
    DestroyImmediate(west);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));

    // The crate moved into the way, seen after a sync and after a step.
    crate->transform()->SetPosition({0, 0.5f, 5});
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    crate->transform()->SetPosition({0, 0.5f, 12});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    // Grown into the way.
    crate->GetComponent<BoxCollider>()->SetSize({1, 1, 5});
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
    // Switched off, and back.
    crate->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(from, dir, 10, mask));
    crate->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(from, dir, 10, mask));
}
} // namespace
} // namespace phystest
