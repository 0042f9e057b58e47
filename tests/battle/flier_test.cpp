// Fliers and the flying boss on the first level's ground, its own units taken out: hops along an
// arc to a patrol point or a walkable ring point, immune and untargetable in the air; the boss's
// air phases after its gun cycle, over successive patrol points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/hud/MultiLifeProgressBar.h"
#include "battle/units/FlyActor.h"
#include "battle/units/FlyBoss.h"
#include "battle/units/ProductorActor.h"
#include "battle/units/Soldier.h"
#include "battle/units/SoldierFactory.h"
#include "core/services/utils/PathCollect.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/path/GridGraph.h"
#include "engine/path/GridNode.h"
#include "level_ground_fixture.h"

namespace
{
using namespace battletest;

// Records the time of every shot it fires.
class CountingGun : public BaseGun
{
public:
    std::vector<float> shots;
    void BaseGunFire(BaseActor* owner) override
    {
        shots.push_back(Time::time());
        BaseGun::BaseGunFire(owner);
    }
    void ShotGunFire(BaseActor* owner) override
    {
        shots.push_back(Time::time());
        BaseGun::ShotGunFire(owner);
    }
};

// The hero stays at its start, out of everyone's reach.
class FlierWorld : public LevelGroundWorld
{
protected:
    TankGameManager* LoadLevel() { return LevelGroundWorld::LoadLevel(Hero::Sturdy); }

    static CountingGun* AddGun(GameObject* owner, const std::string& name, float far, float rate)
    {
        GameObject* g = GameObject::Create(name, owner->transform());
        g->transform()->SetLocalPosition({0, 0.5f, 0});
        auto* gun = g->AddComponent<CountingGun>();
        gun->bulletPrefab = Ref<GameObject>(Template("Bullet/Shell"));
        gun->SetAttackFar(far);
        gun->fireRate = rate;
        gun->attackVal = 1;
        gun->criticalChance = 0;
        return gun;
    }

    // An enemy body on the enemy layer, inactive until the caller has set its unit up.
    static GameObject* Body(const std::string& name, const Vector3& pos)
    {
        return UnitBody(name, true, pos, {1, 1, 1});
    }

    // Patrol points in world space.
    static PathCollect* Patrol(GameObject* owner, std::vector<Vector3> points)
    {
        GameObject* r = GameObject::Create("Route", owner->transform());
        auto* path = r->AddComponent<PathCollect>();
        path->isLocalPosition = false;
        path->m_Path = std::move(points);
        return path;
    }

    // A flier with one gun of the given range and, given points, a patrol path.
    FlyActor* MakeFlier(const Vector3& pos, std::vector<Vector3> patrol, float gunFar)
    {
        GameObject* go = Body("Flier", pos);
        AddGun(go, "Gun", gunFar, 1);
        auto* f = go->AddComponent<FlyActor>();
        f->actorType = ActorType::Emeny;
        f->_lifeVal = 1000;
        f->canMove = true;
        f->canRotate = true;
        f->moveSpeed = 6;
        f->flyHeight = 3;
        f->flySound = Resources::Load<AudioClip>("Audio/flier_loop");
        if (!patrol.empty())
            f->pathCollect = Ref<PathCollect>(Patrol(go, std::move(patrol)));
        go->SetActive(true);
        TankGameManager::Instance()->Enemy().emplace_back(f);
        return f;
    }
};

// A hop started by a movement decision: in the air the flier is immune, unsearchable and takes no
// decision, with its fly sound on; it lands on the patrol point, or without one on a walkable
// point of the ring around its target, and can be hurt again.
struct HopCase
{
    const char* name;
    bool patrol;
};

class FlierHops : public FlierWorld, public ::testing::WithParamInterface<HopCase>
{
};

TEST_P(FlierHops, ImmuneAndUntargetableInTheAirItLandsWhereItMustAndCanBeHurtAgain)
{
    TankGameManager* m = LoadLevel();
    // Driven here, not by the frame step: nothing else moves or shoots.
    m->IsPlaying = false;
    const Vector3 target(2, 0, 6);
    FlyActor* f = MakeFlier({0, 0, 4}, GetParam().patrol ? std::vector<Vector3>{target} : std::vector<Vector3>{}, 6);
    BaseActor* probe = MakeFighter("Probe", ActorType::HeroFollower, {0, 0, 2}, 1e6f, true);
    GunOf(probe)->SetAttackFar(20);
    Frames(2);
    ASSERT_EQ(m->SearchNearEnemy(probe, GunOf(probe)), f);
    ASSERT_TRUE(f->_flyAs);
    EXPECT_FALSE(f->_flyAs->isPlaying());

    Vector3 start = f->transform()->position();
    f->MoveToPosition(target);
    ASSERT_FALSE(f->IsStopped) << "the hop starts at once";
    float top = 0;
    bool checkedAir = false;
    int frames = 0;
    for (; !f->IsStopped && frames < 10 * 60; ++frames)
    {
        Frame();
        float y = f->transform()->position().y;
        top = std::max(top, y);
        if (!checkedAir && y > 1.5f)
        {
            checkedAir = true;
            float life = f->LifeVal;
            f->ReduceLife(nullptr, 50, false);
            EXPECT_EQ(f->LifeVal, life) << "a hit in the air";
            EXPECT_EQ(m->SearchNearEnemy(probe, GunOf(probe)), nullptr) << "searched in the air";
            EXPECT_FALSE(f->CanBeSearch);
            EXPECT_FALSE(f->canMove) << "no decision in the air";
            EXPECT_TRUE(f->_flyAs->isPlaying());
        }
    }
    ASSERT_TRUE(f->IsStopped) << "still hopping after " << frames << " frames";
    EXPECT_TRUE(checkedAir);
    // The arc's top: the Bezier's midpoint with both controls at flyHeight reaches 3/4 of it.
    EXPECT_NEAR(top, 0.75f * f->flyHeight, 0.05f);

    Vector3 landed = f->transform()->position();
    EXPECT_EQ(landed.y, 0);
    if (GetParam().patrol)
    {
        EXPECT_FLOAT_EQ(landed.x, target.x);
        EXPECT_FLOAT_EQ(landed.z, target.z);
    }
    else
    {
        GridGraph* grid = m->Grid();
        ASSERT_NE(grid, nullptr);
        NNInfo info = grid->GetNearest(landed);
        ASSERT_NE(info.node, nullptr);
        EXPECT_TRUE(info.node->Walkable());
        // The ring's radius lies between 1 and half the gun's range (6 x 0.8 / 2); a point is
        // anywhere on its node.
        float d = Ground(landed, target);
        EXPECT_GE(d, 1 - grid->nodeSize);
        EXPECT_LE(d, 2.4f + grid->nodeSize);
        EXPECT_GT(Ground(landed, start), 0.5f);
    }
    EXPECT_TRUE(f->CanBeSearch);
    EXPECT_TRUE(f->canMove);
    EXPECT_FALSE(f->_flyAs->isPlaying());
    EXPECT_EQ(m->SearchNearEnemy(probe, GunOf(probe)), f);
    float life = f->LifeVal;
    f->ReduceLife(nullptr, 50, false);
    EXPECT_EQ(f->LifeVal, life - 50) << "a hit on the ground";
}

INSTANTIATE_TEST_SUITE_P(Fliers, FlierHops,
                         ::testing::Values(HopCase{"PatrolPoint", true}, HopCase{"RingPoint", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlierWorld, APatrollingFlierHopsFromPointToPointOnItsOwnDecisions)
{
    TankGameManager* m = LoadLevel();
    const Vector3 a(-2, 0, 5), b(2, 0, 7);
    // A gun too short to find anyone: the flier only patrols.
    FlyActor* f = MakeFlier(a, {a, b}, 0.5f);
    std::vector<Vector3> landings;
    bool wasStopped = true;
    for (int i = 0; i < 14 * 60; ++i)
    {
        Frame();
        if (!wasStopped && f->IsStopped)
            landings.push_back(f->transform()->position());
        wasStopped = f->IsStopped;
    }
    ASSERT_GE(landings.size(), 3u);
    for (size_t i = 0; i < landings.size(); ++i)
    {
        const Vector3& want = i % 2 == 0 ? b : a;
        EXPECT_FLOAT_EQ(landings[i].x, want.x) << "landing " << i;
        EXPECT_FLOAT_EQ(landings[i].z, want.z) << "landing " << i;
        EXPECT_EQ(landings[i].y, 0) << "landing " << i;
    }
    EXPECT_FALSE(m->IsCompleted());
}

// The boss: three guns take turns at the hero; each time the turn comes back to the first gun it
// waits delayFly, rises over its next patrol point, fires its air gun for stayTime and lands.
class BossWorld : public FlierWorld
{
protected:
    struct Phase
    {
        float start = -1;     // the air phase began
        float takeOff = -1;   // first frame off the ground
        float hoverFrom = -1; // first frame at the hover height
        float hoverTo = -1;   // last frame at the hover height
        float landed = -1;    // back on the ground, standing
        Vector3 hover;
    };

    FlyBoss* MakeBoss(const Vector3& pos, std::vector<Vector3> patrol)
    {
        GameObject* go = Body("Boss", pos);
        for (int i = 1; i <= 3; ++i)
            guns.push_back(AddGun(go, "Gun" + std::to_string(i), 12, 0.5f));
        air = AddGun(go, "AirGun", 14, 0.6f);
        air->gunType = GunType::Shotgun;
        air->bulletCount = 5;
        // The boss is not standing while it hovers.
        air->canMoveAttack = true;
        auto* b = go->AddComponent<FlyBoss>();
        b->actorType = ActorType::Emeny;
        b->_lifeVal = 1e6f;
        b->canMove = true;
        b->moveSpeed = 5;
        b->flyHeight = 3;
        b->delayFly = 1;
        b->stayTime = 5;
        b->fireOneByOne = true;
        for (CountingGun* g : guns)
            b->guns.emplace_back(g);
        b->gunOnAir = Ref<BaseGun>(air);
        if (!patrol.empty())
            b->pathCollect = Ref<PathCollect>(Patrol(go, std::move(patrol)));
        go->SetActive(true);
        TankGameManager::Instance()->Enemy().emplace_back(b);
        return b;
    }

    // Runs until count air phases have ended (or the time is up), recording each.
    std::vector<Phase> RunPhases(FlyBoss* b, size_t count, float seconds)
    {
        std::vector<Phase> phases;
        bool flying = false;
        for (int i = 0; i < static_cast<int>(seconds * 60) && phases.size() <= count; ++i)
        {
            Frame();
            float t = Time::time();
            Vector3 p = b->transform()->position();
            if (b->_isBossFly && !flying)
                phases.push_back({t});
            if (!phases.empty() && flying)
            {
                Phase& ph = phases.back();
                if (ph.takeOff < 0 && p.y > 0)
                    ph.takeOff = t;
                if (std::abs(p.y - b->flyHeight) < 1e-4f)
                {
                    if (ph.hoverFrom < 0)
                        ph.hoverFrom = t;
                    ph.hoverTo = t;
                    ph.hover = p;
                    // Immune and untargetable the whole time.
                    float life = b->LifeVal;
                    b->ReduceLife(nullptr, 10, false);
                    EXPECT_EQ(b->LifeVal, life);
                    EXPECT_FALSE(b->CanBeSearch);
                }
            }
            if (flying && !b->_isBossFly)
            {
                phases.back().landed = t;
                EXPECT_EQ(p.y, 0);
                EXPECT_TRUE(b->IsStopped);
                if (phases.size() == count)
                    break;
            }
            flying = b->_isBossFly;
        }
        return phases;
    }

    static int ShotsBetween(const CountingGun* g, float from, float to)
    {
        int n = 0;
        for (float s : g->shots)
            n += s >= from && s <= to;
        return n;
    }

    std::vector<CountingGun*> guns;
    CountingGun* air = nullptr;
};

TEST_F(BossWorld, TheThirdGunsBurstStartsTheAirPhaseWhichRisesAfterTheDelayAndFiresTheAirGunForTheStay)
{
    TankGameManager* m = LoadLevel();
    FlyBoss* b = MakeBoss({0, 0, 1.5f}, {});
    Vector3 ground = b->transform()->position();
    std::vector<Phase> phases = RunPhases(b, 1, 20);
    ASSERT_EQ(phases.size(), 1u);
    const Phase& ph = phases[0];
    ASSERT_GT(ph.landed, 0);

    // Each gun fired once, in turn, and the third one's shot started the phase.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ShotsBetween(guns[i], 0, ph.start), 1) << "gun " << i + 1;
    EXPECT_LT(guns[0]->shots[0], guns[1]->shots[0]);
    EXPECT_LT(guns[1]->shots[0], guns[2]->shots[0]);
    EXPECT_NEAR(ph.start, guns[2]->shots[0], kDt + 1e-4f);

    EXPECT_NEAR(ph.takeOff - ph.start, 1, 2 * kDt) << "delayFly";
    // Hovering over its own ground point for stayTime, firing only the air gun.
    EXPECT_NEAR(ph.hoverTo - ph.hoverFrom, 5, 2 * kDt) << "stayTime";
    EXPECT_FLOAT_EQ(ph.hover.x, ground.x);
    EXPECT_FLOAT_EQ(ph.hover.z, ground.z);
    EXPECT_GE(ShotsBetween(air, ph.hoverFrom, ph.hoverTo + kDt), 5);
    EXPECT_EQ(ShotsBetween(air, 0, ph.hoverFrom - kDt / 2), 0);
    EXPECT_EQ(ShotsBetween(air, ph.hoverTo + 2 * kDt, 1e9f), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ShotsBetween(guns[i], ph.start + kDt / 2, ph.landed), 0) << "gun " << i + 1 << " in the air";
    EXPECT_TRUE(b->CanBeSearch);
    EXPECT_FALSE(m->IsCompleted());
}

TEST_F(BossWorld, SuccessiveAirPhasesHoverOverSuccessivePatrolPointsWrappingAfterTheLast)
{
    LoadLevel();
    std::vector<Vector3> patrol = {{-2, 0, 2}, {2, 0, 2}, {0, 0, 3.5f}};
    FlyBoss* b = MakeBoss({0, 0, 1.5f}, patrol);
    std::vector<Phase> phases = RunPhases(b, 4, 60);
    ASSERT_EQ(phases.size(), 4u);
    for (size_t i = 0; i < phases.size(); ++i)
    {
        const Vector3& want = patrol[i % patrol.size()];
        EXPECT_NEAR(phases[i].hover.x, want.x, 1e-4f) << "phase " << i;
        EXPECT_NEAR(phases[i].hover.z, want.z, 1e-4f) << "phase " << i;
        EXPECT_GT(phases[i].landed, 0) << "phase " << i;
    }
    EXPECT_EQ(b->PatrolIndex(), 1);
}

// The shipped templates wired as their levels need them.
TEST_F(FlierWorld, TheShippedFliersBossSpawnersAndSoldiersAreWiredForTheirLevels)
{
    // The sounds read as the game reads them (before any template is loaded).
    Audio::RegisterClipLoader();
    auto* flier = Template("Units/Flier")->GetComponent<FlyActor>();
    ASSERT_NE(flier, nullptr);
    EXPECT_EQ(flier->flyHeight, 3);
    EXPECT_TRUE(flier->flySound);
    EXPECT_TRUE(flier->flyParticle);
    ASSERT_TRUE(flier->pathCollect);
    EXPECT_GE(flier->pathCollect->m_Path.size(), 2u) << "it hops between patrol points";

    auto* boss = Template("Units/FlyBoss")->GetComponent<FlyBoss>();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->fireOneByOne);
    ASSERT_EQ(boss->guns.size(), 3u);
    ASSERT_TRUE(boss->gunOnAir);
    for (auto& g : boss->guns)
        EXPECT_NE(g.get(), boss->gunOnAir.get()) << "the air gun takes no turn";
    // Hovering is not standing: an air gun that fires only while standing never fires.
    EXPECT_TRUE(boss->gunOnAir->canMoveAttack);
    EXPECT_EQ(boss->gunOnAir->gunType, GunType::Shotgun) << "a fan";
    ASSERT_TRUE(boss->lifeBarPrefab);
    auto* bar = boss->lifeBarPrefab->GetComponent<MultiLifeProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Layers(), 3);
    EXPECT_EQ(boss->fallBoxRate, 1);
    ASSERT_TRUE(boss->pathCollect);
    EXPECT_EQ(boss->pathCollect->m_Path.size(), 3u);

    auto* spawner = Template("Units/Spawner")->GetComponent<ProductorActor>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_TRUE(spawner->goodsPrefab);
    EXPECT_EQ(spawner->goodsPrefab->name, "RifleTank");
    EXPECT_EQ(spawner->goodsSpawnPoints.size(), 3u);
    EXPECT_TRUE(spawner->spawnParticle);

    struct Side
    {
        const char* path;
        ActorType type;
        const char* tag;
        const char* layer;
    };
    for (const Side& side : {Side{"Units/Barracks", ActorType::Emeny, "Enemy", "Enemy"},
                             Side{"Units/HeroBarracks", ActorType::Hero, "Hero", "Player"}})
    {
        SCOPED_TRACE(side.path);
        GameObject* t = Template(side.path);
        auto* f = t->GetComponent<SoldierFactory>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->actorType, side.type);
        EXPECT_EQ(t->tag(), side.tag);
        EXPECT_EQ(t->layer(), LayerMask::NameToLayer(side.layer));
        ASSERT_TRUE(f->productorPrefab);
        EXPECT_NE(f->productorPrefab->GetComponent<Soldier>(), nullptr);
        ASSERT_TRUE(f->stayPathCollect);
        EXPECT_EQ(f->stayPathCollect->m_Path.size(), 4u);
    }
    Animator* anim = Template("Units/Soldier")->GetComponent<Soldier>()->animCtr.get();
    ASSERT_NE(anim, nullptr);
    for (const char* state : {"move", "stand", "fire"})
        EXPECT_TRUE(anim->HasState(0, state)) << state;

    // The commander's soldiers follow the commander of their own copy.
    GameObject* group = Instantiate(Template("Units/CommanderTank"));
    Tank* commander = group->GetComponentInChildren<Tank>();
    ASSERT_NE(commander, nullptr);
    EXPECT_EQ(commander->actorType, ActorType::Emeny);
    std::vector<Soldier*> soldiers = group->GetComponentsInChildren<Soldier>();
    ASSERT_EQ(soldiers.size(), 4u);
    for (Soldier* s : soldiers)
        EXPECT_EQ(s->leader.get(), commander) << s->gameObject()->name;

    // Every variant of the chapter's last level fields the flying boss.
    for (const char* level : {"Desert/Level10/10_1", "Desert/Level10/10_2", "Desert/Level10/10_3"})
        EXPECT_EQ(Template(level)->GetComponentsInChildren<FlyBoss>(true).size(), 1u) << level;
}

TEST_F(BossWorld, WithoutAnAirGunTheBossHoversWithoutFiringAndSaysSoOnce)
{
    LoadLevel();
    FlyBoss* b = MakeBoss({0, 0, 1.5f}, {});
    b->gunOnAir = {};
    LogCapture log;
    std::vector<Phase> phases = RunPhases(b, 2, 40);
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_NEAR(phases[0].hoverTo - phases[0].hoverFrom, 5, 2 * kDt);
    EXPECT_EQ(log.Count("FlyBoss: Boss has no gunOnAir"), 1);
    EXPECT_TRUE(air->shots.empty());
}
} // namespace
