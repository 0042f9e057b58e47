// Spawners, soldier factories and soldiers on the first level's ground, its own units taken out:
// production times and counts that never come back, spawn and stay points in turn, the side of
// what is made, and soldiers keeping formation on their leader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/ProductorActor.h"
#include "battle/units/Soldier.h"
#include "battle/units/SoldierFactory.h"
#include "core/services/utils/PathCollect.h"
#include "level_ground_fixture.h"

namespace
{
using namespace battletest;

// Places productors, factories and soldiers by hand on a loaded level, steps frames and compares
// counts, times and positions. The tests enter each unit in the manager's Enemy or Hero list
// themselves, because the battle's outcome is judged on those lists. Productor tests follow
// ProducedCount and the newest list entry, factory tests find soldiers by their tag, and soldier
// tests set copies of the template around the hero tank.
class SpawnWorld : public LevelGroundWorld
{
protected:
    TankGameManager* LoadLevel() { return LevelGroundWorld::LoadLevel(Hero::Sturdy); }

    static GameObject* Building(const std::string& name, const Vector3& pos, bool enemy)
    {
        GameObject* go = GameObject::Create(name);
        // The building stays inactive while the caller adds its actor and fills in the fields. The
        // caller must activate it afterwards, or it never starts.
        go->SetActive(false);
        go->SetTag(enemy ? "Enemy" : "Hero");
        go->SetLayer(LayerMask::NameToLayer(enemy ? "Enemy" : "Player"));
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        return go;
    }

    static std::vector<BaseActor*> Listed(const std::vector<Ref<BaseActor>>& list)
    {
        std::vector<BaseActor*> out;
        for (auto& r : list)
            if (BaseActor* a = r.get())
                out.push_back(a);
        return out;
    }

    // Compares by pointer, so pass a live actor: null would match an entry whose object is gone.
    static bool Contains(const std::vector<Ref<BaseActor>>& list, const BaseActor* a)
    {
        for (auto& r : list)
            if (r.get() == a)
                return true;
        return false;
    }
};

// --- Productors ---

struct ProductCase
{
    const char* name;
    int maxCount;
    // At most 3, the number of positions the test lists. With 0 the units appear at the building
    // itself.
    int spawnPoints;
    std::vector<float> times; // seconds after the productor's first frame
};

class Productors : public SpawnWorld, public ::testing::WithParamInterface<ProductCase>
{
};

// Runs 16 seconds and notes the time and place of each unit in the frame the count goes up. Each
// copy is killed at once, which shows that the limit counts units ever made and not living ones:
// with a limit of 4 they come at 1, 4, 7 and 10 s, and nothing follows at 13 s.
TEST_P(Productors, ProduceOnTheirTimerAtTheirPointsInTurnAndStopAtTheirCountEvenWhenAllDied)
{
    const ProductCase& c = GetParam();
    TankGameManager* m = LoadLevel();
    const Vector3 home(0, 0, 7);
    GameObject* go = Building("Bunker", home, true);
    std::vector<Vector3> points = {{-3, 0, 4}, {0, 0, 4}, {3, 0, 4}};
    auto* p = go->AddComponent<ProductorActor>();
    for (int i = 0; i < c.spawnPoints; ++i)
    {
        GameObject* s = GameObject::Create("Spawn" + std::to_string(i), go->transform());
        s->transform()->SetPosition(points[i]);
        p->goodsSpawnPoints.emplace_back(s->transform());
    }
    p->actorType = ActorType::Emeny;
    // Enough life for the bunker to outlast any fire during the run, since its death would cut the
    // production short.
    p->_lifeVal = 1e6f;
    p->goodsPrefab = Ref<GameObject>(Template("Units/RifleTank"));
    p->goodsMaxCount = c.maxCount;
    go->SetActive(true);
    m->Enemy().emplace_back(p);

    std::vector<float> made;
    std::vector<Vector3> where;
    int frame = 0;
    for (int i = 0; i < 16 * 60; ++i)
    {
        Frame();
        // Time counts from the productor's first frame, as the expected times do, so a late start
        // does not shift them.
        if (p->HasStarted())
            ++frame;
        // A loop, so that a count rising by two in one frame still gives two entries and the size
        // check below notices it.
        while (static_cast<int>(made.size()) < p->ProducedCount())
        {
            made.push_back(frame * kDt);
            // The newest enemy is the copy; it dies at once, which frees no place.
            BaseActor* copy = m->Enemy().back().get();
            // If the copy had not been appended to the list, the last entry would still be the
            // bunker.
            ASSERT_NE(copy, p);
            where.push_back(copy->transform()->position());
            copy->PlayDead();
        }
    }
    // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(made.size(), c.times.size());
    for (size_t i = 0; i < made.size(); ++i)
    {
        // A frame's rounding per period.
        EXPECT_NEAR(made[i], c.times[i], (1.5f + i) * kDt) << "unit " << i;
        // The points are the bunker's children: where they are now that it has its battle scale.
        Vector3 want = c.spawnPoints ? p->goodsSpawnPoints[i % c.spawnPoints]->position() : home;
        // With three points the fourth unit, i = 3, is back at point 0.
        EXPECT_LT(Ground(where[i], want), 0.01f) << "unit " << i;
    }
    EXPECT_EQ(p->ProducedCount(), c.maxCount);
}

// The test sets no production rate, so the first second and the 3 s period are the productor's own
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Spawners, Productors,
    ::testing::Values(ProductCase{"ThreePointsFourUnits", 4, 3, {1, 4, 7, 10}},
                      ProductCase{"NoPointsTwoUnits", 2, 0, {1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// The bunker's death alone must not win the level, because the tank it made stands in the same
// enemy list.
TEST_F(SpawnWorld, AnEnemyProductorsUnitsJoinTheEnemyListAndKeepTheLevelFromBeingWon)
{
    TankGameManager* m = LoadLevel();
    GameObject* go = Building("Bunker", {0, 0, 7}, true);
    auto* p = go->AddComponent<ProductorActor>();
    p->actorType = ActorType::Emeny;
    p->_lifeVal = 100;
    p->goodsPrefab = Ref<GameObject>(Template("Units/RifleTank"));
    go->SetActive(true);
    m->Enemy().emplace_back(p);
    // Past the first unit at 1 s and well before the second at 4 s, so exactly one exists.
    Run(1.2f);
    ASSERT_EQ(p->ProducedCount(), 1);
    BaseActor* tank = m->Enemy().back().get();
    ASSERT_NE(tank, p);
    EXPECT_EQ(tank->actorType, ActorType::Emeny);

    p->PlayDead();
    // A full second gives a wrongly declared win time to show. After the tank's death half a
    // second is enough for the real one.
    Run(1);
    EXPECT_FALSE(m->IsCompleted()) << "the produced tank still stands";
    tank->PlayDead();
    Run(0.5f);
    EXPECT_TRUE(m->IsCompleted());
    EXPECT_TRUE(m->IsLevelPassed);
}

TEST_F(SpawnWorld, AProductorWithoutGoodsMakesNothingAndSaysSoOnce)
{
    TankGameManager* m = LoadLevel();
    GameObject* go = Building("EmptyBunker", {0, 0, 7}, true);
    auto* p = go->AddComponent<ProductorActor>();
    p->_lifeVal = 100;
    p->productRate = 0.5f;
    go->SetActive(true);
    m->Enemy().emplace_back(p);
    // Counts what is logged from here on, so a message repeated in every frame of the 3 s run
    // would be counted many times over.
    LogCapture log;
    size_t enemies = m->Enemy().size();
    Run(3);
    EXPECT_EQ(p->ProducedCount(), 0);
    EXPECT_EQ(m->Enemy().size(), enemies);
    EXPECT_EQ(log.Count("ProductorActor: EmptyBunker has no goodsPrefab"), 1);
}

// --- Factories ---

struct FactoryCase
{
    const char* name;
    // Hero makes followers of type HeroFollower, while Emeny makes units of the same type as the
    // factory.
    ActorType side;
    // True adds a gate for the soldiers to appear at. False leaves them one unit ahead of the
    // factory.
    bool spawnPos;
};

class Factories : public SpawnWorld, public ::testing::WithParamInterface<FactoryCase>
{
};

// Collects soldiers in the order they turn up, notes where each was first seen, then lets them
// walk and compares their resting places with the posts. That order is also the post order, so
// entry i of the list belongs to post i modulo 4.
TEST_P(Factories, SoldiersTakeTheFactorysSideAppearAtTheGateOrAheadAndWalkToThePostsInTurn)
{
    const FactoryCase& c = GetParam();
    bool enemy = c.side == ActorType::Emeny;
    TankGameManager* m = LoadLevel();
    const Vector3 home(0, 0, 5);
    GameObject* go = Building("Factory", home, enemy);
    // Facing +x: one unit ahead is (1, 0, 5).
    go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* f = go->AddComponent<SoldierFactory>();
    f->actorType = c.side;
    f->_lifeVal = 1e6f;
    f->productorPrefab = Ref<GameObject>(Template("Units/Soldier"));
    f->productRate = 1;
    // One more than there are posts, so the fifth soldier shows the return to post 0 and the next
    // index ends at 1.
    f->maxCount = 5;
    if (c.spawnPos)
    {
        GameObject* s = GameObject::Create("Gate", go->transform());
        s->transform()->SetPosition({-1, 0, 4});
        f->spawnPos = Ref<Transform>(s->transform());
    }
    GameObject* r = GameObject::Create("Posts", go->transform());
    auto* posts = r->AddComponent<PathCollect>();
    // The points are world positions, as the check below compares them directly with where the
    // soldiers stand.
    posts->isLocalPosition = false;
    posts->m_Path = {{-3, 0, 2}, {3, 0, 2}, {-3, 0, 8}, {3, 0, 8}};
    f->stayPathCollect = Ref<PathCollect>(posts);
    go->SetActive(true);
    (enemy ? m->Enemy() : m->Hero()).emplace_back(f);
    // A target for the hero side's soldiers, beside the posts.
    BaseActor* foe = nullptr;
    // For the enemy side foe stays null, which also skips the fight check at the end.
    if (!enemy)
        foe = MakeFighter("Foe", ActorType::Emeny, {0, 0, 9}, 1e6f, false);

    std::vector<Soldier*> made;
    std::vector<Vector3> appeared;
    for (int i = 0; i < 6 * 60 && made.size() < 5; ++i)
    {
        Frame();
        // The tag also finds the factory itself, so objects without a Soldier are passed over, and
        // the search in made keeps each soldier to one entry.
        for (GameObject* g : GameObject::FindGameObjectsWithTag(enemy ? "Enemy" : "Hero"))
            if (auto* s = g->GetComponent<Soldier>())
                if (std::find(made.begin(), made.end(), s) == made.end())
                {
                    made.push_back(s);
                    appeared.push_back(s->transform()->position());
                }
    }
    ASSERT_EQ(made.size(), 5u);
    // Time for the last soldier to reach its post too, since it sets out latest.
    Run(8);
    EXPECT_EQ(f->ProducedCount(), 5);
    EXPECT_EQ(f->NextStayIndex(), 1);
    const Vector3 ahead = home + Vector3(1, 0, 0);
    // The gate is the factory's child: where it is now that the factory has its battle scale.
    const Vector3 gate = c.spawnPos ? f->spawnPos->position() : Vector3();
    for (size_t i = 0; i < made.size(); ++i)
    {
        Soldier* s = made[i];
        // The tolerance covers a first step the soldier may have taken in the frame it was first
        // seen.
        EXPECT_LT(Ground(appeared[i], c.spawnPos ? gate : ahead), 0.05f) << "soldier " << i;
        EXPECT_EQ(s->gameObject()->tag(), go->tag());
        EXPECT_EQ(s->gameObject()->layer(), go->layer());
        EXPECT_EQ(s->actorType, enemy ? ActorType::Emeny : ActorType::HeroFollower);
        EXPECT_TRUE(Contains(enemy ? m->Enemy() : m->Hero(), s)) << "soldier " << i;
        EXPECT_FALSE(Contains(enemy ? m->Hero() : m->Enemy(), s)) << "soldier " << i;
        // Stay points 0, 1, 2, 3, 0.
        Vector3 post = posts->m_Path[i % 4];
        EXPECT_LT(Ground(s->transform()->position(), post), 0.2f) << "soldier " << i;
    }
    if (foe)
    {
        // Counts living soldiers whose gun is aimed at the foe; one without a gun adds nothing. A
        // single one is enough, because the posts differ in distance: those at z = 8 are about 3.2
        // units from the foe, those at z = 2 about 7.6.
        int searching = 0;
        for (Soldier* s : made)
            searching += !s->IsDead && GunOf(s) && GunOf(s)->FightTarget() == foe;
        EXPECT_GT(searching, 0) << "hero-side soldiers fight the enemy by the posts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Barracks, Factories,
    ::testing::Values(FactoryCase{"HeroSideAhead", ActorType::Hero, false},
                      FactoryCase{"EnemySideAtTheGate", ActorType::Emeny, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Soldiers ---

class SoldierWorld : public SpawnWorld
{
protected:
    // A hero-side soldier from the shipped template, led by the hero tank.
    Soldier* MakeSoldier(Tank* leader, const Vector3& offset)
    {
        GameObject* copy = Instantiate(Template("Units/Soldier"));
        copy->SetTag("Hero");
        copy->SetLayer(LayerMask::NameToLayer("Player"));
        auto* s = copy->GetComponent<Soldier>();
        s->actorType = ActorType::HeroFollower;
        s->leader = Ref<Tank>(leader);
        s->_lifeVal = 1e6f;
        s->LifeVal = 1e6f;
        // The offset becomes the soldier's formation place, read back later as RelativePos, so the
        // position must be set before any frame runs.
        copy->transform()->SetPosition(leader->transform()->position() + offset);
        TankGameManager::Instance()->AddHero(s);
        return s;
    }
};

TEST_F(SoldierWorld, WithTheLeaderStillASoldierWalksToItsFormationPointStopsWithinReachAndFacesItsTarget)
{
    TankGameManager* m = LoadLevel();
    Tank* hero = m->leader.get();
    const Vector3 offset(1.5f, 0, 0);
    Soldier* s = MakeSoldier(hero, offset);
    // The soldier takes its formation offset in these frames. Knocking it away earlier would make
    // the wrong place its own.
    Frames(2);
    EXPECT_FLOAT_EQ(s->RelativePos().x, offset.x);
    EXPECT_FLOAT_EQ(s->RelativePos().z, offset.z);
    // Knocked 3 units back behind its place.
    Vector3 f = hero->transform()->position() + offset;
    s->RB->SetPosition(f + Vector3(0, 0, -3));
    Frame();
    EXPECT_FALSE(s->IsStopped);
    int frames = 0;
    // The limit of 5 s lets a soldier that never stops fail the assertion below instead of hanging
    // the test.
    while (!s->IsStopped && frames < 5 * 60)
    {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(s->IsStopped);
    float d = Ground(s->transform()->position(), f);
    EXPECT_LE(d, Soldier::kFormationReach);
    // At the leader's speed: 3 units less the reach.
    EXPECT_NEAR(frames * kDt, (3 - d) / hero->moveSpeed, 0.1f);

    // An enemy off to its side: standing, it turns to face it.
    BaseActor* foe = MakeFighter("Foe", ActorType::Emeny, f + Vector3(3, 0, 0), 1e6f, false);
    Run(2);
    Vector3 to = foe->transform()->position() - s->transform()->position();
    // Height is left out, so only the turn about the vertical axis counts. A dot product of 0.95
    // allows about 18 degrees.
    to.y = 0;
    EXPECT_GT(Vector3::Dot(s->transform()->forward(), to.normalized()), 0.95f);
    EXPECT_LE(Ground(s->transform()->position(), f), Soldier::kFormationReach);
}

TEST_F(SoldierWorld, WhenTheLeaderDrivesOffTheSoldiersFollowAtItsSpeed)
{
    TankGameManager* m = LoadLevel();
    Tank* hero = m->leader.get();
    std::vector<Vector3> offsets = {{-1.2f, 0, 0.6f}, {1.2f, 0, 0.6f}, {-1.2f, 0, -0.9f}, {1.2f, 0, -0.9f}};
    std::vector<Soldier*> soldiers;
    for (const Vector3& o : offsets)
        soldiers.push_back(MakeSoldier(hero, o));
    Frames(2);
    // The jump must be long enough that no soldier arrives within the half second measured below,
    // or its distance would come out short.
    hero->RB->SetPosition(hero->transform()->position() + Vector3(0, 0, 6));
    std::vector<Vector3> before;
    for (Soldier* s : soldiers)
        before.push_back(s->transform()->position());
    Run(0.5f);
    for (size_t i = 0; i < soldiers.size(); ++i)
    {
        Soldier* s = soldiers[i];
        EXPECT_FALSE(s->IsStopped) << "soldier " << i;
        // The tolerance is what a soldier covers in 0.05 s, three frames, which leaves room for
        // setting off.
        EXPECT_NEAR(Ground(s->transform()->position(), before[i]), hero->moveSpeed * 0.5f, hero->moveSpeed * 0.05f)
            << "soldier " << i;
    }
    Run(4);
    Vector3 h = hero->transform()->position();
    for (size_t i = 0; i < soldiers.size(); ++i)
    {
        EXPECT_TRUE(soldiers[i]->IsStopped) << "soldier " << i;
        // The hero was moved without being turned, so each place is still its position plus the
        // original offset.
        EXPECT_LE(Ground(soldiers[i]->transform()->position(), h + offsets[i]), Soldier::kFormationReach) << "soldier " << i;
    }
}

TEST_F(SoldierWorld, ASoldierWithoutALeaderOnlyFightsAndSaysSoOnce)
{
    LoadLevel();
    LogCapture log;
    GameObject* copy = Instantiate(Template("Units/Soldier"));
    // The expected message carries the object's name, so it needs one that no other soldier has.
    copy->name = "Stray";
    copy->transform()->SetPosition({2, 0, 3});
    auto* s = copy->GetComponent<Soldier>();
    TankGameManager::Instance()->Enemy().emplace_back(s);
    Run(2);
    EXPECT_EQ(log.Count("Soldier: Stray has no leader"), 1);
    // So tight a bound means it did not walk at all in the two seconds.
    EXPECT_LT(Ground(s->transform()->position(), {2, 0, 3}), 1e-4f);
}
} // namespace
