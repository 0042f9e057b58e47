#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace
{
// Counts wake-ups of copies, so a test sees how many were made.
class Shot : public Behaviour
{
public:
    static inline int made = 0;
    void Awake() override { ++made; }
};

class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shot = GameObject::CreateAsset("Bullet");
        shot->AddComponent<Shot>();
        FreshPool();
    }
    // For table cases: the previous pool goes first, else the new one would be a duplicate.
    void FreshPool()
    {
        if (GameObject* old = poolRef.get())
            DestroyImmediate(old);
        Shot::made = 0;
        poolObject = GameObject::Create("Pool");
        poolRef = Ref<GameObject>(poolObject);
        pool = poolObject->AddComponent<VexelPoolManager>();
    }
    void TearDown() override { Time::SetTimeScale(1); }

    void Frame() { app.Step(1.0f / 60.0f); }
    // An object in use, as a caller holds it.
    Transform* Loose(const std::string& name)
    {
        GameObject* go = GameObject::Create(name);
        return go->transform();
    }

    App app;
    GameObject* poolObject = nullptr;
    Ref<GameObject> poolRef;
    VexelPoolManager* pool = nullptr;
    GameObject* shot = nullptr;
};

void ExpectWaiting(const VexelPoolManager& pool, Transform* t, const std::string& name)
{
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->gameObject()->activeSelf()) << name;
    EXPECT_EQ(t->parent(), pool.transform()) << name;
    EXPECT_EQ(t->gameObject()->name, name);
}

TEST_F(PoolTest, InitAddsTheFullCountOnlyWhenTheListIsShort)
{
    struct Case
    {
        int before; // -1: no list yet
        int size;
        int after;
    };
    const Case cases[] = {{-1, 5, 5}, {-1, 0, 0}, {3, 5, 8}, {5, 5, 5}, {7, 5, 7}, {0, 2, 2}};
    for (const auto& c : cases)
    {
        FreshPool();
        if (c.before >= 0)
            pool->Init(shot, c.before);
        pool->Init(shot, c.size);
        EXPECT_TRUE(pool->Contains("Bullet"));
        EXPECT_EQ(pool->WaitingCount("Bullet"), c.after) << c.before << " then " << c.size;
        EXPECT_EQ(pool->transform()->childCount(), c.after);
        for (int i = 0; i < pool->transform()->childCount(); ++i)
            ExpectWaiting(*pool, pool->transform()->GetChild(i), "Bullet");
    }
}

TEST_F(PoolTest, GetFillsWithTheCallersCountFirstThenFive)
{
    struct Case
    {
        int createCount;
        int made;    // copies made by the one request
        int waiting; // left after it
    };
    const Case cases[] = {{3, 3, 2}, {1, 1, 0}, {0, 5, 4}, {-2, 5, 4}, {8, 8, 7}};
    for (const auto& c : cases)
    {
        FreshPool();
        Transform* first = pool->Get(shot, c.createCount);
        ASSERT_NE(first, nullptr) << c.createCount;
        EXPECT_EQ(Shot::made, c.made) << c.createCount;
        EXPECT_EQ(pool->WaitingCount("Bullet"), c.waiting) << c.createCount;
        // Handed out active, named after the template, still under the pool: the caller places it.
        EXPECT_TRUE(first->gameObject()->activeSelf());
        EXPECT_EQ(first->gameObject()->name, "Bullet");
        EXPECT_EQ(first->parent(), pool->transform());
        // It is the oldest copy: the first one made.
        EXPECT_EQ(first, pool->transform()->GetChild(0));
    }
}

TEST_F(PoolTest, RequestsAlwaysReturnAndReuseFirstInFirstOut)
{
    pool->Init(shot, 2);
    std::vector<Transform*> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(pool->Get(shot, 2));
    for (Transform* t : out)
        ASSERT_NE(t, nullptr);
    EXPECT_EQ(Shot::made, 4) << "2 pre-warmed, then the caller's 2 when the list ran dry";
    EXPECT_EQ(pool->WaitingCount("Bullet"), 0);

    // Returned in the order C, A, B: handed out again in that order, before any fresh copy.
    Transform* a = out[0];
    Transform* b = out[1];
    Transform* c = out[2];
    pool->BackToPool(c);
    pool->BackToPool(a);
    pool->BackToPool(b);
    ExpectWaiting(*pool, a, "Bullet");
    EXPECT_EQ(pool->Get(shot, 1), c);
    EXPECT_EQ(pool->Get(shot, 1), a);
    EXPECT_EQ(pool->Get(shot, 1), b);
    EXPECT_EQ(Shot::made, 4) << "reused, not made";
    // Dry again with a count of 0: nothing on the first pass, 5 on the second.
    EXPECT_NE(pool->Get(shot, 0), nullptr);
    EXPECT_EQ(Shot::made, 9);
    EXPECT_EQ(pool->WaitingCount("Bullet"), 4);
}

// Long runs of takes and scattered returns, as a battle makes them: the copies are handed out in
// the order they wait, none twice and none made anew; one moved to another list from the middle of
// a long list is handed out only from there.
TEST_F(PoolTest, LongRunsOfTakesAndReturnsStayFirstInFirstOut)
{
    pool->Init(shot, 100);
    std::deque<Transform*> waiting;
    for (int i = 0; i < 100; ++i)
        waiting.push_back(pool->transform()->GetChild(i));
    for (int take : {70, 46, 47, 98})
    {
        std::vector<Transform*> out;
        for (int i = 0; i < take; ++i)
        {
            Transform* t = pool->Get(shot, 1);
            ASSERT_EQ(t, waiting.front()) << "take " << i << " of " << take;
            waiting.pop_front();
            out.push_back(t);
        }
        for (size_t k = 0; k < out.size(); ++k)
        {
            Transform* t = out[(k * 11) % out.size()]; // no count here is a multiple of 11
            pool->BackToPool(t);
            waiting.push_back(t);
        }
    }
    EXPECT_EQ(Shot::made, 100);
    EXPECT_EQ(pool->WaitingCount("Bullet"), 100);

    Transform* moved = waiting[50];
    pool->BackToPool("Other", moved);
    waiting.erase(waiting.begin() + 50);
    for (Transform* expected : waiting)
        ASSERT_EQ(pool->Get("Bullet"), expected);
    EXPECT_EQ(pool->Get("Bullet"), nullptr);
    EXPECT_EQ(pool->Get("Other"), moved);
}

TEST_F(PoolTest, GetByNameNeverCreates)
{
    EXPECT_EQ(pool->Get("Bullet"), nullptr);
    EXPECT_FALSE(pool->Contains("Bullet")) << "a missing list stays missing";
    pool->Init(shot, 1);
    Transform* t = pool->Get("Bullet");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_EQ(pool->Get("Bullet"), nullptr) << "empty list";
    EXPECT_TRUE(pool->Contains("Bullet"));
    EXPECT_EQ(Shot::made, 1);
}

TEST_F(PoolTest, GetByNameWithTemplateFallsBackToTheTemplatesList)
{
    // The missile skill's pattern: its own name first, else copies of the template.
    Transform* own = Loose("MissileSkill");
    pool->BackToPool(own);
    EXPECT_EQ(pool->Get("MissileSkill", shot, 3), own);
    EXPECT_EQ(Shot::made, 0);

    Transform* fromTemplate = pool->Get("MissileSkill", shot, 3);
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->gameObject()->name, "Bullet");
    EXPECT_EQ(Shot::made, 3);
    EXPECT_EQ(pool->WaitingCount("Bullet"), 2);
}

TEST_F(PoolTest, ReturningFilesUnderTheCurrentNameOnce)
{
    Transform* t = pool->Get(shot, 1);
    t->gameObject()->name = "BulletBig"; // renamed while in use
    pool->BackToPool(t);
    pool->BackToPool(t);
    EXPECT_EQ(pool->WaitingCount("BulletBig"), 1) << "returned twice, waiting once";
    EXPECT_EQ(pool->WaitingCount("Bullet"), 0);
    EXPECT_EQ(pool->Get("BulletBig"), t);
    EXPECT_EQ(pool->Get("BulletBig"), nullptr);
}

TEST_F(PoolTest, ReturningUnderANameRenamesAndNeverFilesTwice)
{
    Transform* t = Loose("Coin(Clone)");
    Transform* parent = Loose("Map");
    t->SetParent(parent);
    t->SetPosition(Vector3(3, 4, 5));
    pool->BackToPool("Coin", t);
    ExpectWaiting(*pool, t, "Coin");
    EXPECT_EQ(t->position(), Vector3(3, 4, 5)) << "keeps its world position";

    // Renamed while it waits and returned again under another name: it moves, so two lists can
    // never hand out the same object.
    t->gameObject()->name = "Diamond";
    pool->BackToPool(t);
    EXPECT_EQ(pool->WaitingCount("Coin"), 0);
    EXPECT_EQ(pool->WaitingCount("Diamond"), 1);
    EXPECT_EQ(pool->Get("Coin"), nullptr);
    EXPECT_EQ(pool->Get("Diamond"), t);
}

TEST_F(PoolTest, DestroyedWaitingCopiesAreSkipped)
{
    pool->Init(shot, 3);
    Ref<Transform> first(pool->transform()->GetChild(0));
    Transform* second = pool->transform()->GetChild(1);
    Ref<Transform> third(pool->transform()->GetChild(2));
    DestroyImmediate(first->gameObject());
    EXPECT_EQ(pool->Get(shot, 1), second);

    // Every waiting copy gone: the request refills instead of handing out a dead one.
    Destroy(third->gameObject());
    Frame();
    EXPECT_EQ(pool->WaitingCount("Bullet"), 0);
    EXPECT_EQ(pool->Get("Bullet"), nullptr);
    Transform* fresh = pool->Get(shot, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Shot::made, 3 + 2);
    // Returning a destroyed object (a null handle) does nothing.
    Ref<Transform> gone(Loose("Smoke"));
    DestroyImmediate(gone->gameObject());
    pool->BackToPool(gone);
    EXPECT_FALSE(pool->Contains("Smoke"));
}

TEST_F(PoolTest, DelayedReturnWaitsOnScaledTimeAndSkipsDestroyedObjects)
{
    Transform* kept = Loose("Fx");
    Ref<Transform> doomed(Loose("Fx"));
    pool->BackToPool(kept, 1.5f);
    pool->BackToPool(doomed, 1.5f);
    app.StepSeconds(1.0f);
    EXPECT_EQ(pool->WaitingCount("Fx"), 0);
    DestroyImmediate(doomed->gameObject());

    // Paused: the return waits until time runs again.
    Time::SetTimeScale(0);
    app.StepSeconds(2.0f);
    EXPECT_EQ(pool->WaitingCount("Fx"), 0);
    EXPECT_TRUE(kept->gameObject()->activeSelf());
    Time::SetTimeScale(1);
    app.StepSeconds(0.6f);
    EXPECT_EQ(pool->WaitingCount("Fx"), 1);
    ExpectWaiting(*pool, kept, "Fx");
}

TEST_F(PoolTest, ADelayedReturnNeverCutsShortALaterUseOfTheCopy)
{
    pool->Init(shot, 1);
    Transform* t = pool->Get(shot, 1);
    pool->BackToPool(t, 1);
    app.StepSeconds(0.3f);
    pool->BackToPool(t);
    ASSERT_EQ(pool->Get(shot, 1), t) << "returned early and taken again";
    app.StepSeconds(1.0f);
    EXPECT_TRUE(t->gameObject()->activeSelf()) << "the first use's return was dropped";

    // Returned early, waiting: the stale return does not file it twice, a fresh one still runs.
    pool->BackToPool(t, 0.5f);
    app.StepSeconds(0.6f);
    ExpectWaiting(*pool, t, shot->name);
    EXPECT_EQ(pool->WaitingCount(shot->name), 1);
}

TEST_F(PoolTest, BackToPoolFromParentReturnsTheSubtreeDepthFirst)
{
    Transform* root = Loose("List");
    auto child = [](const char* name, Transform* parent) {
        return GameObject::Create(name, parent)->transform();
    };
    Transform* a = child("Item", root);
    Transform* a1 = child("Item", a);
    Transform* a2 = child("Item", a);
    Transform* b = child("Item", root);
    b->gameObject()->SetActive(false);
    Transform* b1 = child("Item", b);

    pool->BackToPoolFromParent(root);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(root->gameObject()->activeSelf()) << "the parent itself stays";
    EXPECT_FALSE(pool->Contains("List"));
    for (Transform* expected : {a, a1, a2, b, b1})
    {
        Transform* got = pool->Get("Item");
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got->parent(), pool->transform()) << "flattened under the pool";
    }
}

TEST_F(PoolTest, PlainEmptyObjectsUnderTheReservedName)
{
    const std::string empty = VexelPoolManager::kEmptyObjectName;
    Transform* t = pool->GetEmptyObject();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_EQ(t->gameObject()->name, empty);
    EXPECT_EQ(t->gameObject()->components().size(), 1u) << "a transform only";
    EXPECT_EQ(pool->WaitingCount(empty), 4) << "made 5 at a time";

    pool->InitEmptyObject(3);
    EXPECT_EQ(pool->WaitingCount(empty), 4) << "already enough";
    pool->InitEmptyObject(6);
    EXPECT_EQ(pool->WaitingCount(empty), 10);

    Transform* holder = Loose("Holder");
    pool->BackEmptyObjectToPool(holder);
    ExpectWaiting(*pool, holder, empty);
}

TEST_F(PoolTest, MissingTemplateOrSelfReturnIsRefused)
{
    LogCapture log;
    EXPECT_EQ(pool->Get(nullptr, 5), nullptr);
    pool->Init(nullptr, 5);
    EXPECT_EQ(pool->Get("Bullet", nullptr, 5), nullptr);
    EXPECT_GE(log.Count("no template"), 3);
    EXPECT_EQ(pool->transform()->childCount(), 0);

    // Filing the pool (or what holds it) under itself would tear the tree.
    Transform* holder = Loose("Holder");
    poolObject->transform()->SetParent(holder);
    pool->BackToPool(holder);
    pool->BackToPool(pool->transform());
    EXPECT_EQ(log.Count("holds the pool itself"), 2);
    EXPECT_TRUE(holder->gameObject()->activeSelf());
    EXPECT_FALSE(pool->Contains("Holder"));
}

TEST_F(PoolTest, FirstPoolStaysTheInstanceAcrossLevelLoads)
{
    // Each battle level's scene brings its own pool object; the battle keeps the first one.
    SceneManager::RegisterScene("GameScene", [](Scene&) {
        GameObject::Create("Pool")->AddComponent<VexelPoolManager>();
    });
    DontDestroyOnLoad(poolObject);
    EXPECT_EQ(VexelPoolManager::Instance(), pool);
    Transform* copy = pool->Get(shot, 1);
    pool->BackToPool(copy);

    for (int level = 0; level < 2; ++level)
    {
        SceneManager::LoadScene("GameScene");
        Frame();
        Frame();
        ASSERT_EQ(VexelPoolManager::Instance(), pool) << "level " << level;
        EXPECT_EQ(FindObjectsOfType<VexelPoolManager>().size(), 1u) << "the newcomer removed itself";
    }
    EXPECT_EQ(pool->Get(shot, 1), copy) << "the waiting copy came along";
    EXPECT_EQ(Shot::made, 1);

    // Leaving the battle destroys the pool with its copies; the next scene's pool takes over.
    Ref<Transform> waiting(copy);
    pool->BackToPool(copy);
    Destroy(poolObject);
    SceneManager::LoadScene("GameScene");
    Frame();
    EXPECT_FALSE(poolRef);
    EXPECT_FALSE(waiting) << "copies go with the pool";
    VexelPoolManager* next = VexelPoolManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->Contains("Bullet"));
}

TEST_F(PoolTest, InstanceReadsEmptyOnceItsObjectIsGone)
{
    EXPECT_EQ(VexelPoolManager::Instance(), pool);
    DestroyImmediate(poolObject);
    EXPECT_EQ(VexelPoolManager::Instance(), nullptr);
    GameObject* again = GameObject::Create("Pool2");
    auto* second = again->AddComponent<VexelPoolManager>();
    EXPECT_EQ(VexelPoolManager::Instance(), second);
}
} // namespace
