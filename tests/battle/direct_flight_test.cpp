// Shots without an arc: the bouncing ball, the frost shot, the homing shot and the climbing missile.
#include <gtest/gtest.h>

#include "battle/map/MapObs.h"
#include "battle/weapons/BounceBullet.h"
#include "battle/weapons/FollowBullet.h"
#include "battle/weapons/FrozenBullet.h"
#include "battle/weapons/JumpBullet.h"
#include "battle/weapons/Missile.h"
#include "engine/physics/Physics.h"
#include "shot_fixture.h"

namespace
{
using namespace battletest;

class DirectFlightWorld : public ShotWorld
{
protected:
    static int EnemyLayer() { return LayerMask::NameToLayer("Enemy"); }
};

// A ball heading +x between two walls 3 units to either side of its start.
TEST_F(DirectFlightWorld, ABallReflectsOffAllButItsLastSurfaceAndEndsOnTheNext)
{
    LoadOpenField();
    struct Case
    {
        int bounceTime;
        // Contacts with a wall before the ball ends, in order (E east, W west).
        const char* walls;
    };
    const Case cases[] = {{1, "E"}, {2, "EW"}, {3, "EWE"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bounceTime);
        GameObject* east = Wall("East", {3.25f, 0.5f, 0}, {0.5f, 1, 6});
        GameObject* west = Wall("West", {-3.25f, 0.5f, 0}, {0.5f, 1, 6});
        auto* b = MakeShot<BounceBullet>("Ball", {0, 0.25f, 0}, {1, 0, 0}, 10);
        b->bounceTime = c.bounceTime;
        b->attackLayer = EnemyLayer();
        b->Send(nullptr, Vector3::zero());
        std::string met;
        int left = b->SurfacesLeft();
        bool ended = StepUntil([&] {
            if (b->SurfacesLeft() != left || !Live(b))
            {
                left = b->SurfacesLeft();
                met += b->transform()->position().x > 0 ? "E" : "W";
            }
            return !Live(b);
        }, 6);
        EXPECT_TRUE(ended);
        EXPECT_EQ(met, c.walls);
        EXPECT_EQ(LiveExplosions().size(), 1u) << "one explosion, where it ended";
        Destroy(east);
        Destroy(west);
        Steps(2);
    }
}

TEST_F(DirectFlightWorld, AWallTouchedOverSeveralStepsCountsOnce)
{
    LoadOpenField();
    GameObject* wall = Wall("East", {3.25f, 0.5f, 0}, {0.5f, 1, 6});
    auto* b = MakeShot<BounceBullet>("Ball", {2.85f, 0.25f, 0}, {1, 0, 0}, 10);
    b->bounceTime = 3;
    b->attackLayer = EnemyLayer();
    b->Send(nullptr, Vector3::zero());
    Physics::SyncTransforms();
    Collider& face = *wall->GetComponent<Collider>();
    b->OnTriggerEnter(face);
    EXPECT_EQ(b->SurfacesLeft(), 2);
    EXPECT_LT(b->transform()->forward().x, -0.99f) << "reflected back";
    // Still pressed against the same wall on the next steps: turned back at it, no surface used up.
    for (int i = 0; i < 3; ++i)
    {
        b->transform()->SetForward({1, 0, 0});
        b->OnTriggerStay(face);
        EXPECT_EQ(b->SurfacesLeft(), 2) << i;
    }
    EXPECT_TRUE(Live(b));
}

TEST_F(DirectFlightWorld, AnObjectOnTheAttackLayerEndsTheBallWithReflectionsLeft)
{
    LoadOpenField();
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {3, 0, 0}, 1000, false);
    Frame();
    auto* b = MakeShot<BounceBullet>("Ball", {0, 0.25f, 0}, {1, 0, 0}, 40);
    b->bounceTime = 3;
    b->attackLayer = EnemyLayer();
    b->Send(enemy, Vector3::zero());
    EXPECT_TRUE(StepUntil([&] { return !Live(b); }, 2));
    EXPECT_EQ(b->SurfacesLeft(), 3);
    EXPECT_FLOAT_EQ(enemy->LifeVal, 960);

    // The same unit when the layer aimed at is another: a surface to rebound from.
    auto* c = MakeShot<BounceBullet>("Ball", {0, 0.25f, 0}, {1, 0, 0}, 40);
    c->bounceTime = 3;
    c->attackLayer = LayerMask::NameToLayer("Player");
    c->Send(enemy, Vector3::zero());
    EXPECT_TRUE(StepUntil([&] { return c->SurfacesLeft() == 2; }, 2));
    EXPECT_TRUE(Live(c));
    EXPECT_FLOAT_EQ(enemy->LifeVal, 960);
}

TEST_F(DirectFlightWorld, ABallSettlesAtASkimmingHeight)
{
    LoadOpenField();
    auto* b = MakeShot<BounceBullet>("Ball", {0, 1.5f, 0}, {0, 0, 1}, 10);
    b->attackLayer = EnemyLayer();
    b->Send(nullptr, Vector3::zero());
    Steps(1);
    EXPECT_NEAR(b->transform()->position().y, 0.25f, 0.01f);
    EXPECT_GT(b->transform()->position().z, 8);
}

TEST_F(DirectFlightWorld, AFrostShotSlowsOrFreezesOnlyTheLeaderWithTheSkillAndNothingOnAKill)
{
    TankGameManager* m = LoadOpenField();
    Tank* leader = m->leader.get();
    ASSERT_NE(leader, nullptr);
    struct Case
    {
        const char* name;
        bool atLeader;
        bool skill;
        float hurt;
        bool slowed, frozen;
    };
    const Case cases[] = {
        {"enemy", false, false, 10, true, false},
        {"enemy, skill owned", false, true, 10, true, false},
        {"leader", true, false, 10, true, false},
        {"leader, skill owned", true, true, 10, false, true},
        {"killed", false, true, 5000, false, false},
    };
    // The ice template: twice the unit size, so its half size shows too.
    GameObject* ice = GameObject::Create("Ice");
    ice->SetActive(false);
    ice->transform()->SetLocalScale({2, 2, 2});
    ice->AddComponent<ParticleSystem>();
    float x = -6;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 3;
        SkillModel::GetInstance().Clear();
        if (c.skill)
            SkillModel::GetInstance().AddTimeAndValue(39);
        ASSERT_EQ(SkillModel::GetInstance().IsHasFrozenSkill(), c.skill);
        BaseActor* unit = leader;
        if (!c.atLeader)
            unit = MakeFighter("Enemy", ActorType::Emeny, {x, 0, 3}, 1000, false);
        Frame();
        Vector3 from = unit->transform()->position() + Vector3(0, 0.3f, -3);
        auto* b = MakeShot<FrozenBullet>("Frost", from, {0, 0, 1}, c.hurt, 10, c.atLeader ? "Enemy" : "Hero");
        b->iceParticle = Ref<GameObject>(ice);
        b->FrozenTime = 2;
        b->HurtRaidus = 3; // ignored: a frost shot hits only what it touches
        float life = unit->LifeVal;
        b->Send(unit, Vector3::zero());
        ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 2));
        if (!unit->IsDead)
        {
            EXPECT_LT(unit->LifeVal, life) << "hurt (less its defence)";
        }
        EXPECT_EQ(unit->SlowSpeedDamp() < 1, c.slowed);
        EXPECT_EQ(unit->IsFrozen(), c.frozen);
        Transform* shown = nullptr;
        for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
            if (p->gameObject()->name == "Ice" && p->gameObject()->activeInHierarchy())
                shown = p->transform();
        ASSERT_NE(shown, nullptr) << "ice on the ground where the shot ended";
        EXPECT_NEAR(shown->position().y, 0, 1e-4f);
        // Full size where the leader with the skill was struck, half otherwise.
        EXPECT_FLOAT_EQ(shown->localScale().x, c.atLeader && c.skill ? 2 : 1);
        // The ice goes back after 5 s, before the next case looks for it.
        Steps(6);
    }
}
TEST_F(DirectFlightWorld, AHomingShotBurstsWhereItIsWhenItsTargetDiesAndKeepsAboveHalfAUnit)
{
    LoadOpenField();
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {6, 0, 8}, 1000, false);
    BaseActor* near = MakeFighter("Near", ActorType::Emeny, {0, 0, 3}, 1000, false);
    Frame();
    // Launched low and nose down: it turns toward the target and never flies below 0.5.
    auto* b = MakeShot<FollowBullet>("Homing", {0, 0.6f, 0}, Vector3(0, -1, 1).normalized(), 50, 6, "Hero", 2);
    b->followTime = 5;
    b->rotateSpeed = 3;
    b->rotateSpeedVar = 2;
    b->Send(target, Vector3::zero());
    EXPECT_GE(b->TurnRate(), 3);
    EXPECT_LE(b->TurnRate(), 5);
    float lowest = 10;
    StepUntil([&] {
        lowest = std::min(lowest, b->transform()->position().y);
        return b->transform()->position().z > 2;
    }, 3);
    ASSERT_TRUE(Live(b));
    EXPECT_GE(lowest, 0.5f - 1e-4f);
    // The target dies in flight: the shot bursts at once, its splash catching the unit beside it.
    Vector3 at = b->transform()->position();
    target->ReduceLife(nullptr, 5000, false);
    ASSERT_TRUE(target->IsDead);
    Steps(0.02f);
    EXPECT_FALSE(Live(b));
    ASSERT_EQ(LiveExplosions().size(), 1u);
    EXPECT_LT(Vector3::Distance(LiveExplosions()[0]->position(), at), 0.3f);
    EXPECT_LT(near->LifeVal, 1000) << "the splash where it burst";
}

TEST_F(DirectFlightWorld, AHomingShotThatMissesOnAnOpenMapIsTakenBackWithoutAnExplosion)
{
    LoadOpenField();
    auto* b = MakeShot<FollowBullet>("Homing", {0, 0.6f, 0}, {0, 0, 1}, 50, 14);
    b->followTime = 0.5f;
    b->Send(nullptr, Vector3::zero());
    // 200 units at 14 a second: well inside 20 s.
    EXPECT_TRUE(StepUntil([&] { return !Live(b); }, 20));
    EXPECT_TRUE(LiveExplosions().empty());
    EXPECT_GT(Vector3::Distance(b->transform()->position(), {0, 0.6f, 0}), 190);
}

TEST_F(DirectFlightWorld, AMissileCannotBeMetWhileClimbingAndFallsToTheLastTrackedGroundPoint)
{
    LoadOpenField();
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 10}, 1000, false);
    // Right in the climb's way: a unit the missile passes through unharmed.
    BaseActor* inWay = MakeFighter("InWay", ActorType::Emeny, {0, 1.5f, 1.2f}, 1000, false);
    Frame();
    GameObject* marker = GameObject::Create("Marker");
    marker->SetActive(false);
    auto* b = MakeShot<Missile>("Missile", {0, 0.6f, 0}, {0, 0, 1}, 100, 10, "Hero", 2);
    b->flyHeight = 6;
    b->followTime = 10;
    b->fallPosWarnPrefab = Ref<GameObject>(marker);
    b->Send(target, Vector3::zero());
    bool shapeOff = true;
    StepUntil([&] {
        shapeOff = shapeOff && !b->GetComponent<Collider>()->enabled();
        return !b->IsClimbing();
    }, 3);
    EXPECT_TRUE(shapeOff);
    EXPECT_FLOAT_EQ(inWay->LifeVal, 1000);
    EXPECT_GE(b->transform()->position().y, 5.9f);
    // Diving: the target moves, is tracked, then dies; the missile falls on the ground under it.
    Steps(0.1f);
    EXPECT_TRUE(b->GetComponent<Collider>()->enabled());
    ASSERT_NE(b->Marker(), nullptr);
    target->transform()->SetPosition({2, 1, 9});
    Steps(0.1f);
    target->ReduceLife(nullptr, 5000, false);
    target->gameObject()->SetActive(false);
    ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 5));
    ASSERT_EQ(LiveExplosions().size(), 1u);
    Vector3 burst = LiveExplosions()[0]->position();
    EXPECT_NEAR(burst.x, 2, 0.15f);
    EXPECT_NEAR(burst.y, 0, 0.15f);
    EXPECT_NEAR(burst.z, 9, 0.15f);
    EXPECT_FALSE(marker->activeSelf());
    int markers = 0;
    for (Transform* t : VexelPoolManager::Instance()->transform()->GetComponentsInChildren<Transform>(true))
        markers += t->gameObject()->name == "Marker" && !t->gameObject()->activeSelf();
    EXPECT_GE(markers, 1) << "the marker went back with the missile";
}
// A crate 3 ahead across the shot's way, tall enough for a hop to meet it.
TEST_F(DirectFlightWorld, ObstaclesTakeTheBaseHitAndBouncingAndHoppingShotsHurtThemTwice)
{
    LoadOpenField();
    MakeFighter("Keeper", ActorType::Emeny, {-30, 0, -30}, 1000, false);
    struct Case
    {
        const char* kind;
        float radius;
        float damage; // a splash's is by its distance
    };
    const Case cases[] = {{"plain", 0, 40}, {"bounce", 0, 80}, {"hop", 0, 80}, {"plain splash, own tag", 2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        GameObject* crate = Wall("Crate", {0, 1, 3}, {2, 2, 0.6f}, "Obs");
        if (c.radius > 0)
            crate->SetTag("Hero");
        auto* obs = crate->AddComponent<MapObs>();
        obs->life = 1000;
        Frame();
        BaseBullet* b = nullptr;
        std::string kind = c.kind;
        if (kind == "bounce")
        {
            auto* ball = MakeShot<BounceBullet>("Ball", {0, 0.25f, 0}, {0, 0, 1}, 40);
            ball->bounceTime = 3;
            ball->attackLayer = EnemyLayer();
            b = ball;
        }
        else if (kind == "hop")
        {
            auto* hop = MakeShot<JumpBullet>("Hop", {0, 0.5f, 0}, {0, 0, 1}, 40);
            hop->attackLayer = EnemyLayer();
            hop->jumpDistance = 2;
            hop->jumpHeight = 1;
            hop->MaxDistance = 9;
            b = hop;
        }
        else if (c.radius > 0)
        {
            // A splash beside it: the 1/d rule, though the crate wears the firing side's tag.
            b = MakeShot<BaseBullet>("Plain", {0, 0.5f, 2}, {0, 0, 1}, 40, 10, "Hero", c.radius);
            Physics::SyncTransforms();
            b->CalRadiusHurt();
            EXPECT_FLOAT_EQ(obs->life, 1000 - BaseBullet::SplashDamage(40, Vector3::Distance({0, 0.5f, 2}, {0, 1, 3})));
            Destroy(b->gameObject());
            Destroy(crate);
            Steps(1);
            continue;
        }
        else
            b = MakeShot<BaseBullet>("Plain", {0, 0.5f, 0}, {0, 0, 1}, 40, 10, "Hero");
        b->Send(nullptr, Vector3::zero());
        ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 3));
        EXPECT_FLOAT_EQ(obs->life, 1000 - c.damage);
        Destroy(crate);
        Steps(1);
    }
}
} // namespace
