// A ray asked without a hit to fill stops at the first hit and is answered again while nothing in
// the world changed. Its answer must always be whether the full ray test (the one that fills a hit)
// finds something: in a seeded world where obstacles are added, moved, resized, switched off and
// destroyed, shots fly, units drive and bodies are teleported, with and without a step or a sync
// between the change and the rays.
#include "fixture.h"

#include <random>

namespace phystest
{
namespace
{
using SightRayTest = PhysicsTest;

constexpr int kOther = 12;

struct Segment
{
    Vector3 from, to;
};

class World
{
public:
    explicit World(uint32_t seed) : rng_(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Vector3 Ground(float y) { return {Uniform(-10, 10), y, Uniform(-10, 10)}; }

    // Static boxes, spheres and capsules on the two sight layers, triggers among them, some breakable
    // ones on a kinematic body, a hull, and a few walls on a layer no sight ray asks for.
    GameObject* AddObstacle()
    {
        GameObject* go = GameObject::Create("Obs" + std::to_string(made_++));
        int kind = Pick(6);
        go->SetLayer(Pick(4) == 0 ? kOther : (Pick(8) == 0 ? kUnit : kObs));
        go->transform()->SetPosition(Ground(Uniform(0, 1.5f)));
        go->transform()->SetRotation(Quaternion::Euler(0, Uniform(0, 360), 0));
        if (kind == 4)
            go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Collider* c = nullptr;
        if (kind == 0 || kind == 4)
            c = Sized(go->AddComponent<BoxCollider>());
        else if (kind == 1)
            c = go->AddComponent<SphereCollider>(), static_cast<SphereCollider*>(c)->SetRadius(Uniform(0.2f, 1));
        else if (kind == 2)
        {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetRadius(Uniform(0.2f, 0.6f));
            cap->SetHeight(Uniform(0.5f, 3));
            c = cap;
        }
        else if (kind == 3)
        {
            auto* hull = go->AddComponent<MeshCollider>();
            hull->SetPoints({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.6f}, {0, 1.2f, 0}});
            c = hull;
        }
        else
            c = Sized(go->AddComponent<BoxCollider>()), c->SetIsTrigger(true);
        if (kind != 5 && Pick(10) == 0)
            c->SetIsTrigger(true);
        obstacles_.push_back(go);
        return go;
    }

    // Something changes; the rays may see it at once, after a sync, or only after the next step.
    void Change(App& app)
    {
        switch (Pick(9))
        {
        case 0:
            AddObstacle();
            break;
        case 1:
            if (GameObject* go = Any())
                go->transform()->SetPosition(Ground(Uniform(0, 1.5f)));
            break;
        case 2:
            if (GameObject* go = Any())
                if (auto* box = go->GetComponent<BoxCollider>())
                    Sized(box);
            break;
        case 3:
            if (GameObject* go = Any())
                go->SetActive(!go->activeSelf());
            break;
        case 4:
            if (GameObject* go = Any())
            {
                DestroyImmediate(go);
                obstacles_.erase(std::find(obstacles_.begin(), obstacles_.end(), go));
            }
            break;
        case 5:
            if (GameObject* go = Any())
                if (auto* rb = go->GetComponent<Rigidbody>())
                    rb->SetPosition(Ground(Uniform(0, 1.5f)));
            break;
        case 6:
            if (GameObject* go = Any())
                go->SetLayer(go->layer() == kObs ? kOther : kObs);
            break;
        case 7:
            for (GameObject* shot : shots_)
                shot->transform()->SetPosition(shot->transform()->position() + Vector3(Uniform(-1, 1), 0, Uniform(-1, 1)));
            break;
        case 8:
            if (GameObject* go = Any())
                if (auto* c = go->GetComponent<Collider>())
                    c->SetIsTrigger(!c->isTrigger());
            break;
        }
        int after = Pick(3);
        if (after == 1)
            Physics::SyncTransforms();
        else if (after == 2)
            app.Step(kStep);
    }

    void AddMovers(int shots, int units)
    {
        for (int i = 0; i < shots; ++i)
        {
            GameObject* shot = GameObject::Create("Shot" + std::to_string(i));
            shot->SetLayer(i % 3 == 0 ? kObs : kBullet);
            shot->transform()->SetPosition(Ground(0.6f));
            auto* rb = shot->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            rb->SetUseGravity(false);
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
            GameObject* turret = GameObject::Create("Turret", unit->transform());
            turret->SetLayer(i % 2 ? kObs : kUnit);
            turret->transform()->SetLocalPosition({0, 0.8f, 0});
            turret->AddComponent<SphereCollider>()->SetRadius(0.35f);
        }
    }

    Segment RandomSegment()
    {
        Vector3 from = Ground(Uniform(0.1f, 1.2f)), to = Ground(Uniform(0.1f, 1.2f));
        return {from, to};
    }

private:
    BoxCollider* Sized(BoxCollider* box)
    {
        box->SetSize({Uniform(0.3f, 2.5f), Uniform(0.3f, 2), Uniform(0.3f, 2.5f)});
        return box;
    }
    GameObject* Any() { return obstacles_.empty() ? nullptr : obstacles_[Pick(static_cast<int>(obstacles_.size()))]; }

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

TEST_F(SightRayTest, AnswersAsTheFullRayTestThroughChanges)
{
    LayerMask::SetLayerName(kOther, "Other");
    const Ask asks[] = {
        {LayerMask::GetMask({"Obs", "Other"}), QueryTriggerInteraction::UseGlobal},
        {LayerMask::GetMask({"Obs"}), QueryTriggerInteraction::Ignore},
        {LayerMask::GetMask({"Obs", "Unit"}), QueryTriggerInteraction::Collide},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal},
    };
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        World world(seed);
        for (int i = 0; i < 60; ++i)
            world.AddObstacle();
        world.AddMovers(40, 8);
        Steps(2);
        // The same segments are asked again after every change, so a kept answer that a change
        // made wrong shows; new ones are asked twice in a row.
        std::vector<Segment> kept;
        for (int i = 0; i < 40; ++i)
            kept.push_back(world.RandomSegment());
        int blocked = 0, clear = 0;
        for (int round = 0; round < 150; ++round)
        {
            world.Change(app);
            std::vector<Segment> segments = kept;
            for (int i = 0; i < 10; ++i)
                segments.push_back(world.RandomSegment());
            for (const Segment& s : segments)
                for (const Ask& a : asks)
                {
                    Vector3 d = s.to - s.from;
                    float len = d.magnitude();
                    Vector3 dir = d / len;
                    bool first = Physics::Raycast(s.from, dir, len, a.mask, a.triggers);
                    RaycastHit hit;
                    bool full = Physics::Raycast(s.from, dir, hit, len, a.mask, a.triggers);
                    bool again = Physics::Raycast(s.from, dir, len, a.mask, a.triggers);
                    ASSERT_EQ(first, full) << "round " << round;
                    ASSERT_EQ(again, full) << "round " << round;
                    (full ? blocked : clear)++;
                }
        }
        // Both answers occur often enough for the comparison to mean something.
        EXPECT_GT(blocked, 5000);
        EXPECT_GT(clear, 5000);
    }
}
} // namespace
} // namespace phystest
