// The world's pair cache drops a leaving proxy's pairs without scanning all pairs. Its pair array
// and the dispatcher's manifolds must stay exactly as Bullet's own cache leaves them, in order:
// the pair passes, the contacts and the solver all follow that order.
#include <gtest/gtest.h>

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
    explicit Broadphase(bool ours)
    {
        if (ours)
            cache = std::make_unique<PairCache>();
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        broadphase->m_deferedcollide = true;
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
        world->addCollisionObject(objects[i].get());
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

    btDefaultCollisionConfiguration config;
    std::unique_ptr<PairCache> cache; // null: Bullet's own
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    ObjectTag tags[kObjects];
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<bool> in;
};

// Objects crowd a small field (many pairs each), move, jump, leave, come back and have their proxy
// refreshed, in one random script run on both caches; after every change both layouts agree.
TEST(PairCacheTest, LeavingProxiesLeaveTheSamePairsAndManifoldsInTheSameOrder)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        Broadphase stock(false), ours(true);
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
        EXPECT_GT(ours.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), 40);
    }
}
} // namespace
} // namespace phystest
