// The world's pair cache drops a leaving proxy's pairs without scanning all pairs. Its pair array
// and the dispatcher's manifolds must stay exactly as Bullet's own cache leaves them, in order:
// the pair passes, the contacts and the solver all follow that order. Boxes the step works out
// itself for the broadphase must be Bullet's to the bit, for the same reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/PhysicsInternal.h"

namespace phystest
{
namespace
{
using namespace engine::detail;

constexpr int kObjects = 48;

// A collision world over either cache, with one object per tag.
struct Broadphase
{
    // filter: ours asks it directly; Bullet's cache gets it as an overlap filter callback.
    explicit Broadphase(bool ours, PairCache::Filter filter = nullptr)
    {
        if (ours)
            cache = std::make_unique<PairCache>(filter);
        grouped = filter != nullptr;
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        broadphase->m_deferedcollide = true;
        if (!ours && filter)
        {
            callback.filter = filter;
            broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&callback);
        }
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), &config);
        for (int i = 0; i < kObjects; ++i)
        {
            shapes.push_back(i % 2 ? std::unique_ptr<btConvexShape>(new btSphereShape(0.6f))
                                   : std::unique_ptr<btConvexShape>(new btBoxShape(btVector3(0.5f, 0.5f, 0.8f))));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shapes.back().get());
            obj->setUserPointer(&tags[i]);
            objects.push_back(std::move(obj));
            in.push_back(false);
        }
    }
    ~Broadphase()
    {
        for (int i = 0; i < kObjects; ++i)
            if (in[i])
                world->removeCollisionObject(objects[i].get());
    }

    int IndexOf(const btBroadphaseProxy* p) const
    {
        return static_cast<int>(static_cast<const ObjectTag*>(
                                    static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer()) -
                                tags);
    }
    int IndexOf(const btCollisionObject* o) const
    {
        return static_cast<int>(static_cast<const ObjectTag*>(o->getUserPointer()) - tags);
    }

    void Place(int i, const btVector3& at)
    {
        objects[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (in[i])
            world->updateSingleAabb(objects[i].get());
    }
    void Add(int i)
    {
        // With a filter, groups and masks of three kinds, which turn some pairs down too.
        const int group = grouped ? 1 << (i % 3) : btBroadphaseProxy::DefaultFilter;
        const int mask = grouped && i % 3 == 2 ? 3 : btBroadphaseProxy::AllFilter;
        world->addCollisionObject(objects[i].get(), group, mask);
        in[i] = true;
    }
    void Remove(int i)
    {
        world->removeCollisionObject(objects[i].get());
        in[i] = false;
    }

    // Pairs in array order (object indices and whether an algorithm is there), then manifolds.
    std::string Layout() const
    {
        std::string s;
        const btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            s += std::to_string(IndexOf(pairs[i].m_pProxy0)) + "-" + std::to_string(IndexOf(pairs[i].m_pProxy1)) +
                 (pairs[i].m_algorithm ? "a " : " ");
        s += "| ";
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
        {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            s += std::to_string(IndexOf(m->getBody0())) + "-" + std::to_string(IndexOf(m->getBody1())) + " ";
        }
        return s;
    }

    // Both trees (shape, leaves by object, their boxes) and the stage lists in order.
    std::string Trees() const
    {
        std::string s;
        auto walk = [&](auto&& self, const btDbvtNode* n) -> void
        {
            if (!n)
                return;
            if (n->isleaf())
            {
                const btVector3 lo = n->volume.Mins(), hi = n->volume.Maxs();
                s += std::to_string(IndexOf(static_cast<const btBroadphaseProxy*>(n->data))) + "[" +
                     std::to_string(lo.x()) + " " + std::to_string(lo.z()) + " " + std::to_string(hi.x()) + " " +
                     std::to_string(hi.z()) + "]";
                return;
            }
            s += "(";
            self(self, n->childs[0]);
            s += ",";
            self(self, n->childs[1]);
            s += ")";
        };
        for (const btDbvt& set : broadphase->m_sets)
        {
            walk(walk, set.m_root);
            s += " | ";
        }
        s += std::to_string(broadphase->m_stageCurrent) + ":";
        for (const btDbvtProxy* stage : broadphase->m_stageRoots)
        {
            for (const btDbvtProxy* p = stage; p; p = p->links[1])
                s += " " + std::to_string(IndexOf(p));
            s += " /";
        }
        return s;
    }

    struct Callback : btOverlapFilterCallback
    {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
        {
            return filter(a, b);
        }
        PairCache::Filter filter = nullptr;
    };

    btDefaultCollisionConfiguration config;
    Callback callback;
    bool grouped = false;
    std::unique_ptr<PairCache> cache; // null: Bullet's own
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    ObjectTag tags[kObjects];
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<bool> in;
};

// Bullet's group and mask test, which a filter must make too.
bool GroupsMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b)
{
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
}
// Turns down a third of the pairs by the proxies' ids (the same in both worlds: the same proxies
// are made in the same order), and what the groups and masks turn down.
bool SomePairs(const btBroadphaseProxy* a, const btBroadphaseProxy* b)
{
    return (a->m_uniqueId + b->m_uniqueId) % 3 != 0 && GroupsMeet(a, b);
}
// Only the groups and masks: the filter turns down exactly what the cache would without one.
bool GroupsOnly(const btBroadphaseProxy* a, const btBroadphaseProxy* b)
{
    return GroupsMeet(a, b);
}

// Objects crowd a small field (many pairs each), move, jump, leave, come back and have their proxy
// refreshed, in one random script run on both caches; after every change both layouts agree.
// With a filter, ours calls it directly and Bullet's through the overlap filter callback: the
// same pairs are turned down and the rest stay in the same order.
TEST(PairCacheTest, LeavingProxiesLeaveTheSamePairsAndManifoldsInTheSameOrder)
{
    struct Case
    {
        const char* name;
        PairCache::Filter filter;
        int minPairs;
    };
    const Case cases[] = {
        {"no filter", nullptr, 40}, {"some pairs", &SomePairs, 20}, {"groups", &GroupsOnly, 40}};
    for (int run = 0; run < 9; ++run)
    {
        const Case& c = cases[run / 3];
        const unsigned seed = 1 + run % 3;
        SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
        Broadphase stock(false, c.filter), ours(true, c.filter);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> field(-3, 3), nudge(-0.3f, 0.3f);
        std::vector<btVector3> at(kObjects);
        for (int i = 0; i < kObjects; ++i)
        {
            at[i] = btVector3(field(rng), 0, field(rng));
            for (Broadphase* b : {&stock, &ours})
            {
                b->Place(i, at[i]);
                b->Add(i);
            }
        }
        int removals = 0, refreshes = 0;
        for (int round = 0; round < 150; ++round)
        {
            const int i = static_cast<int>(rng() % kObjects);
            const unsigned what = rng() % 8;
            if (what < 4)
                at[i] += btVector3(nudge(rng), 0, nudge(rng));
            else if (what == 4)
                at[i] = btVector3(field(rng), 0, field(rng));
            for (Broadphase* b : {&stock, &ours})
            {
                if (what <= 4)
                    b->Place(i, at[i]);
                else if (what < 7 && b->in[i])
                    b->Remove(i);
                else if (what < 7)
                    b->Add(i);
                else if (b->in[i])
                    b->world->refreshBroadphaseProxy(b->objects[i].get());
                b->world->performDiscreteCollisionDetection();
            }
            removals += what == 5 || what == 6;
            refreshes += what == 7;
            ASSERT_EQ(ours.Layout(), stock.Layout()) << "round " << round;
        }
        EXPECT_GT(removals, 20);
        EXPECT_GT(refreshes, 10);
        EXPECT_GT(ours.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), c.minPairs);
    }
}
// A moving trigger is kept in the moving tree before a step by HoldInStage, which must leave the
// broadphase as setting the proxy's own box again does: the same trees, stage lists and pairs.
// Objects move, jump, rest long enough to go to the resting tree and come back, in one random
// script run on both; every round both hold the same proxies, one each way.
TEST(PairCacheTest, HoldingAProxyInItsStageIsSettingItsOwnBoxAgain)
{
    for (unsigned seed : {4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        Broadphase set(true), held(true);
        // As the world's triggers: asleep, their boxes set by hand, so left alone they rest.
        for (Broadphase* b : {&set, &held})
        {
            b->world->setForceUpdateAllAabbs(false);
            for (auto& o : b->objects)
                o->setActivationState(ISLAND_SLEEPING);
        }
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> field(-3, 3), nudge(-0.3f, 0.3f);
        std::vector<btVector3> at(kObjects);
        for (int i = 0; i < kObjects; ++i)
        {
            at[i] = btVector3(field(rng), 0, field(rng));
            for (Broadphase* b : {&set, &held})
            {
                b->Place(i, at[i]);
                b->Add(i);
            }
        }
        int holds = 0;
        for (int round = 0; round < 200; ++round)
        {
            // Some objects move or jump; a few of the rest are held; one of 12 is left alone and
            // goes to the resting tree after two passes.
            std::vector<int> moved, kept;
            for (int i = 0; i < kObjects; ++i)
            {
                const unsigned what = rng() % 12;
                if (what < 2)
                {
                    at[i] += btVector3(nudge(rng), 0, nudge(rng));
                    moved.push_back(i);
                }
                else if (what == 2)
                {
                    at[i] = btVector3(field(rng), 0, field(rng));
                    moved.push_back(i);
                }
                else if (what < 11)
                    kept.push_back(i);
            }
            std::shuffle(kept.begin(), kept.end(), rng);
            kept.resize(kept.size() / 2);
            for (int i : kept)
            {
                auto* a = static_cast<btDbvtProxy*>(set.objects[i]->getBroadphaseHandle());
                auto* b = static_cast<btDbvtProxy*>(held.objects[i]->getBroadphaseHandle());
                ASSERT_EQ(a->stage, b->stage);
                if (a->stage == btDbvtBroadphase::STAGECOUNT)
                    continue;
                set.broadphase->setAabb(a, a->m_aabbMin, a->m_aabbMax, set.dispatcher.get());
                HoldInStage(*held.broadphase, b);
                ++holds;
            }
            for (int i : moved)
                for (Broadphase* b : {&set, &held})
                    b->Place(i, at[i]);
            for (Broadphase* b : {&set, &held})
                b->world->performDiscreteCollisionDetection();
            ASSERT_EQ(held.Trees(), set.Trees()) << "round " << round;
            ASSERT_EQ(held.Layout(), set.Layout()) << "round " << round;
            ASSERT_EQ(held.broadphase->m_updates_call, set.broadphase->m_updates_call);
        }
        EXPECT_GT(holds, 1000);
        EXPECT_GT(held.broadphase->m_sets[1].m_leaves, 0);
    }
}

// ShapeBox is getAabb to the bit: spheres of several sizes and scalings (and a box, which goes to
// Bullet) at random poses, signed zeros and far places among them.
TEST(ShapeBoxTest, IsGetAabbToTheBit)
{
    struct Case
    {
        float radius;
        btVector3 scaling;
    };
    const Case cases[] = {{0.15f, {1, 1, 1}},
                          {0.6f, {1, 1, 1}},
                          {1e-4f, {1, 1, 1}},
                          {0.3f, {2.5f, 2.5f, 2.5f}},
                          {0.7f, {0.1f, 3, 1}}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> field(-50, 50), unit(-1, 1);
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    for (const Case& c : cases)
    {
        shapes.push_back(std::make_unique<btSphereShape>(c.radius));
        shapes.back()->setLocalScaling(c.scaling);
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.2f, 1.5f)));
    auto bits = [](const btVector3& v)
    {
        return std::to_string(std::bit_cast<uint32_t>(v.x())) + " " +
               std::to_string(std::bit_cast<uint32_t>(v.y())) + " " +
               std::to_string(std::bit_cast<uint32_t>(v.z()));
    };
    for (const auto& shape : shapes)
        for (int i = 0; i < 200; ++i)
        {
            btVector3 at(field(rng), field(rng), field(rng));
            if (i % 10 == 0)
                at = btVector3(-0.0f, 0.0f, i % 20 ? 1e7f : -0.0f);
            btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f);
            const btTransform pose(q.normalized(), at);
            btVector3 lo, hi, wantLo, wantHi;
            ShapeBox(shape.get(), pose, lo, hi);
            shape->getAabb(pose, wantLo, wantHi);
            ASSERT_EQ(bits(lo), bits(wantLo));
            ASSERT_EQ(bits(hi), bits(wantHi));
        }
}
} // namespace
} // namespace phystest
