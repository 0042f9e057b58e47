// Projectiles: contact rule, direct hits and critical hits, splash falloff, the miss that sinks,
// the burn and the pause.
#include <gtest/gtest.h>

#include "battle/popups/TankPausePopCtr.h"
#include "battle/weapons/ContinousHurt.h"
#include "engine/physics/SphereCollider.h"
#include "fight_fixture.h"

namespace
{
using namespace battletest;

// Fires shells over an open field, steps frames and reads the outcome from life, position and the
// explosions left in the scene. Units start with far more life than they can lose, so the life
// missing is the exact damage dealt. Flights begin with Send, while the splash and the burn are
// called directly on a shell, which keeps direct hits out of their numbers. A critical chance of 0
// holds damage at its base value wherever doubling is not the point.
class ProjectileWorld : public FightWorld
{
protected:
    // Counts by name and activity, adding each true as 1. Particle systems under other names are
    // left out.
    static int LiveExplosions()
    {
        int n = 0;
        for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
            n += p->gameObject()->name == "explode_small" && p->gameObject()->activeInHierarchy();
        return n;
    }
};

TEST_F(ProjectileWorld, ASplashFallsOffAsOneOverDistanceNeverBelowThirtyPercent)
{
    LoadOpenField();
    struct Case
    {
        float distance;
        float damage;
    };
    // The share is one over the distance, held between 30 and 100 percent. At 0.5 it would be 200
    // percent and is capped at 100; at 2 it is half; at 5 it would be 20 and is raised to 30.
    const Case cases[] = {{0.5f, 100}, {2, 50}, {5, 30}};
    std::vector<BaseActor*> units;
    for (const Case& c : cases)
        units.push_back(MakeFighter("Unit", ActorType::Emeny, {c.distance, 0, 0}, 1000, false));
    // At 1.5 this unit is well inside the blast and would lose about 67 if its side were not
    // spared.
    BaseActor* own = MakeFighter("Own", ActorType::HeroFollower, {0, 0, 1.5f}, 1000, false);
    BaseActor* dead = MakeFighter("Dead", ActorType::Emeny, {0, 0, -1.5f}, 1000, false);
    // Two shapes on one unit: hurt once per shape.
    BaseActor* twice = MakeFighter("Twice", ActorType::Emeny, {-2, 0, 0}, 1000, false);
    // The extra shape sits on the same unit at distance 2, so each shape costs 50 and 900 is left.
    twice->gameObject()->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Frame();
    dead->PlayDead();

    BaseBullet* b = Shell({0, 0, 0}, {0, 0, 1}, 100, 6, 0);
    // Called without a flight or a contact, so the blast is centred exactly where the shell was
    // made.
    b->CalRadiusHurt();
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_FLOAT_EQ(units[i]->LifeVal, 1000 - cases[i].damage);
    }
    EXPECT_FLOAT_EQ(own->LifeVal, 1000) << "the firing side is spared";
    EXPECT_FLOAT_EQ(dead->LifeVal, 0) << "a dead unit takes nothing";
    EXPECT_FLOAT_EQ(twice->LifeVal, 1000 - 2 * 50);
}

TEST_F(ProjectileWorld, CriticalHitsFollowTheDrawUpToTheChanceInclusive)
{
    LoadOpenField();
    // A bool adds as 0 or 1, so the sums must come to none and to all of the 2000 draws: chance 1
    // may not miss even on the highest draw.
    int critAtZero = 0, critAtOne = 0;
    for (int i = 0; i < 2000; ++i)
    {
        critAtZero += BaseBullet::IsCritical(0);
        critAtOne += BaseBullet::IsCritical(1);
    }
    EXPECT_EQ(critAtZero, 0);
    EXPECT_EQ(critAtOne, 2000);

    // Chance 1 on a direct hit: double damage in red.
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 0, 3}, 1000, false);
    Frame();
    TankGameManager::handOvers.clear();
    // Splash radius 0 makes this a plain direct hit of 40, doubled to 80 by the certain critical.
    Shell({0, 0.5f, 0}, {0, 0, 1}, 40, 0, 1)->Send(enemy, Vector3::zero());
    Run(0.6f);
    EXPECT_FLOAT_EQ(enemy->LifeVal, 1000 - 80);
    EXPECT_TRUE(Tipped("-80 #FF0000 1.5", enemy)) << ::testing::PrintToString(TextTips(enemy));
}

TEST_F(ProjectileWorld, AShellPassesItsOwnSideAndIgnoredObjectsAndEndsOnTheFirstOther)
{
    LoadOpenField();
    BaseActor* friendUnit = MakeFighter("Friend", ActorType::HeroFollower, {0, 0, 2}, 1000, false);
    GameObject* ignored = GameObject::Create("Bush");
    ignored->SetTag("Ignore");
    ignored->transform()->SetPosition({0, 0.5f, 4});
    ignored->AddComponent<BoxCollider>();
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 0, 6}, 1000, false);
    BaseActor* behind = MakeFighter("Behind", ActorType::Emeny, {0, 0, 8}, 1000, false);
    // A kinematic body ignores impulses, so without this the push could not show in its velocity.
    enemy->RB->SetIsKinematic(false);
    Frame();

    BaseBullet* b = Shell({0, 0.5f, 0}, {0, 0, 1}, 25, 0, 0);
    b->Impulse = 5;
    // The enemy is the target at 6, but the friend at 2 and the bush at 4 stand in the line of
    // flight and must both be passed first.
    b->Send(enemy, Vector3::zero());
    Run(0.6f);
    EXPECT_FLOAT_EQ(enemy->LifeVal, 975);
    EXPECT_GT(enemy->RB->velocity().z, 0) << "pushed along the shell's flight";
    // Time enough for a shell that had gone on to reach the unit at 8, or to hurt the enemy a
    // second time.
    Run(0.9f);
    EXPECT_FLOAT_EQ(friendUnit->LifeVal, 1000);
    EXPECT_FLOAT_EQ(enemy->LifeVal, 975);
    EXPECT_FLOAT_EQ(behind->LifeVal, 1000) << "the shell ended on the first unit";
    // The shell can still be read after its end because it is switched off, not destroyed.
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_EQ(LiveExplosions(), 1);
}

TEST_F(ProjectileWorld, AMissSinksPastItsRangeAndGoesBackWithoutAnExplosion)
{
    LoadOpenField();
    BaseBullet* b = Shell({0, 0.5f, 0}, {0, 0, 1}, 25, 0, 0);
    b->MaxDistance = 3;
    // With no target the shell simply flies along its own direction.
    b->Send(nullptr, Vector3::zero());
    Run(0.25f);
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 1e-4f) << "level within its range";
    Run(0.5f);
    EXPECT_LT(b->transform()->position().y, 0.5f) << "sinking past it";
    EXPECT_TRUE(b->gameObject()->activeSelf());
    Run(10);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(LiveExplosions(), 0);
}

TEST_F(ProjectileWorld, ABurnTicksThreeTimesDecayingAndARenewalKeepsItsScheduleAndValue)
{
    TankGameManager* m = LoadOpenField();
    ASSERT_TRUE(m->continueFireBulletPrefab) << "the scene's burn template";
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 0, 3}, 10000, false);
    Frame();
    // Each hit taken: (time since the first burning hit, damage).
    struct Hit
    {
        float at, damage;
    };
    std::vector<Hit> hits;
    float t = 0, life = enemy->LifeVal;
    // Steps whole frames and notes every drop in life between two of them; hits within one frame
    // would merge into one. The added half rounds the frame count, so 1.75 s gives 105 frames even
    // if the product falls slightly short.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
        {
            Frame();
            t += 1.0f / 60;
            if (enemy->LifeVal < life)
                hits.push_back({t, life - enemy->LifeVal});
            life = enemy->LifeVal;
        }
    };
    BaseBullet* b = Shell({0, 0.5f, 0}, {0, 0, 1}, 64, 0, 0);
    b->HasContinueFire = true;
    b->ShowContinueFire(enemy->gameObject());
    auto* burn = static_cast<ContinousHurt*>(enemy->ContinueFire.get());
    ASSERT_NE(burn, nullptr);
    // Stops a quarter of a second after the third tick, due at 1.5 s.
    run(1.75f);
    // 0.75, 0.75^2 and 0.75^3 of 64, each floored by the hit rule, never critical.
    ASSERT_EQ(hits.size(), 3u);
    // 64 * 0.75 = 48, then 36, then 27. These are whole already, so the flooring first shows in
    // the renewed burn below.
    const float damage[] = {48, 36, 27};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(hits[i].at, 0.5f * (i + 1), 0.05f) << i;
        EXPECT_FLOAT_EQ(hits[i].damage, damage[i]) << i;
    }
    EXPECT_EQ(enemy->ContinueFire.get(), nullptr) << "the spent burn lets go of the unit";

    // A new burning hit starts a fresh burn; a second one 0.75 s later renews it instead of adding
    // one: three more ticks from the decayed value, on the old schedule.
    hits.clear();
    t = 0;
    b->ShowContinueFire(enemy->gameObject());
    ContinousHurt* second = static_cast<ContinousHurt*>(enemy->ContinueFire.get());
    ASSERT_NE(second, nullptr);
    // Between two ticks, at 0.5 and 1.0 s, so a schedule restarted by the renewal would show as
    // ticks at 1.25 s and later.
    run(0.75f);
    b->ShowContinueFire(enemy->gameObject());
    EXPECT_EQ(enemy->ContinueFire.get(), second) << "renewed, not doubled";
    run(2.5f);
    ASSERT_EQ(hits.size(), 4u);
    // The tick at 0.5 s comes before the renewal and three follow it. The value carries on from 48
    // to 36 and 27, and the last, 20.25, is floored to 20. A value reset by the renewal would give
    // 48 again at 1.0 s.
    const Hit expected[] = {{0.5f, 48}, {1.0f, 36}, {1.5f, 27}, {2.0f, 20}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(hits[i].at, expected[i].at, 0.05f) << i;
        EXPECT_FLOAT_EQ(hits[i].damage, expected[i].damage) << i;
    }
    // Switched-off burns and those with no ticks left do not count, so pooled leftovers cannot
    // fail this.
    int burns = 0;
    for (ContinousHurt* c : FindObjectsOfType<ContinousHurt>())
        burns += c->gameObject()->activeInHierarchy() && c->TicksLeft() > 0;
    EXPECT_EQ(burns, 0);
}

TEST_F(ProjectileWorld, NothingMovesWhileThePausePopupExists)
{
    LoadOpenField();
    BaseBullet* b = Shell({0, 0.5f, 0}, {0, 0, 1}, 25, 0, 0);
    b->Send(nullptr, Vector3::zero());
    GameObject* pop = GameObject::Create("TankPausePop");
    pop->AddComponent<TankPausePopCtr>();
    Run(0.5f);
    EXPECT_NEAR(b->transform()->position().z, 0, 1e-4f);
    // Also with the clock running: only the popup holds the shell.
    Time::SetTimeScale(1);
    // With the time scale back at 1, a shell held only by a stopped clock would now move.
    Run(0.5f);
    EXPECT_NEAR(b->transform()->position().z, 0, 1e-4f);
    Destroy(pop);
    Run(0.5f);
    // The shell resumes from where it was held, which shows that it was neither ended nor returned
    // meanwhile.
    EXPECT_GT(b->transform()->position().z, 3);
}
} // namespace
