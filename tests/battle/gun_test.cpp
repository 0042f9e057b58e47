// Guns: when shots are decided, fans, bursts, and a whole fight that the hero wins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fight_fixture.h"

namespace
{
using namespace battletest;

class GunWorld : public FightWorld
{
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // Frame times at which the gun decided a shot (its count falls back to zero).
    std::vector<float> DecisionTimes(BaseGun* gun, float seconds, float* acquiredAt)
    {
        std::vector<float> times;
        float t = 0, last = gun->FireTickTime();
        *acquiredAt = -1;
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
        {
            Frame();
            t += kDt;
            if (*acquiredAt < 0 && gun->FightTarget())
                *acquiredAt = t;
            if (gun->FireTickTime() < last)
                times.push_back(t);
            last = gun->FireTickTime();
        }
        return times;
    }
};

TEST_F(GunWorld, TheFirstShotComesAQuarterSecondAfterAcquisitionThenStrictlyMoreThanAPeriodApart)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 4}, 100000, false);
    float acquired = 0;
    std::vector<float> shots = DecisionTimes(GunOf(shooter), 4.5f, &acquired);
    ASSERT_GT(acquired, 0);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_NEAR(shots[0] - acquired, 0.25f, 1.5f * kDt);
    for (size_t i = 1; i < shots.size(); ++i)
    {
        EXPECT_GT(shots[i] - shots[i - 1], 1.0f);
        EXPECT_LT(shots[i] - shots[i - 1], 1.0f + 2.5f * kDt);
    }
    EXPECT_LT(target->LifeVal, 100000) << "the shells hit";
}

TEST_F(GunWorld, AShotgunFansItsPelletsEvenlyAcrossItsAngle)
{
    struct Case
    {
        int count;
        float angle;
        std::vector<float> yaws;
    };
    const Case cases[] = {
        {5, 60, {-30, -15, 0, 15, 30}},
        {3, 30, {-15, 0, 15}},
        {1, 60, {-30}}, // a fan of one leaves at the fan's left edge
    };
    LoadOpenField();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
        BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 5}, 1000, false);
        Frame();
        BaseGun* gun = GunOf(shooter);
        gun->gunType = GunType::Shotgun;
        gun->bulletCount = c.count;
        gun->sendAngle = c.angle;
        gun->bulletRandOffset = 0;
        gun->SetFightTarget(target);
        gun->transform()->SetRotation(Quaternion::identity());
        gun->InstantFire(shooter);
        std::vector<float> yaws;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        {
            float y = b->transform()->eulerAngles().y;
            yaws.push_back(y > 180 ? y - 360 : y);
            b->BackToPool();
        }
        std::sort(yaws.begin(), yaws.end());
        ASSERT_EQ(yaws.size(), c.yaws.size());
        for (size_t i = 0; i < yaws.size(); ++i)
            EXPECT_NEAR(yaws[i], c.yaws[i], 0.01f);
        shooter->Hide();
        target->Hide();
    }
}

TEST_F(GunWorld, ABurstFiresAtItsIntervalsAndOnlyItsLastShotMovesTheUnitToItsNextGun)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 5}, 1000, false);
    // A second gun for the turns, never current during the burst.
    GameObject* g2 = GameObject::Create("Gun2", shooter->transform());
    shooter->guns.emplace_back(g2->AddComponent<BaseGun>());
    shooter->fireOneByOne = true;
    Frame();
    BaseGun* gun = GunOf(shooter);
    gun->continuousFire = 3;
    gun->continuousTime = 0.1f;
    gun->SetFightTarget(target);
    gun->Fire(shooter, false);
    std::vector<float> shotAt;
    std::vector<int> gunIndexAt;
    int seen = 0;
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        int n = LiveBullets();
        if (n > seen)
        {
            shotAt.push_back((i + 1) * kDt);
            gunIndexAt.push_back(shooter->FireGunIdex);
        }
        seen = n;
    }
    ASSERT_EQ(shotAt.size(), 3u);
    EXPECT_NEAR(shotAt[1] - shotAt[0], 0.1f, 1.5f * kDt);
    EXPECT_NEAR(shotAt[2] - shotAt[0], 0.2f, 1.5f * kDt);
    EXPECT_EQ(gunIndexAt[0], 0);
    EXPECT_EQ(gunIndexAt[1], 0);
    EXPECT_EQ(gunIndexAt[2], 1) << "the third shot moved the unit on";
}

TEST_F(GunWorld, AStandingHeroBeatsThreeEnemiesInTheTimeItsValuesGive)
{
    TankGameManager* m = LoadOpenField();
    Tank* hero = m->leader.get();
    BaseGun* gun = hero->guns[0].get();
    gun->attackVal = 10;
    gun->fireRate = 1;
    gun->criticalChance = 0;
    gun->bulletRandOffset = 0;
    gun->SetAttackFar(8);
    Vector3 at = hero->transform()->position();
    for (float x : {-2.0f, 0.0f, 2.0f})
        MakeFighter("Enemy", ActorType::Emeny, at + Vector3(x, 0, 4), 30, false);
    TankGameManager::handOvers.clear();
    // Nine hits of 10: the first shot after 0.25 s, eight more periods of just over 1 s, the flight.
    Run(8.2f);
    EXPECT_FALSE(m->IsCompleted()) << "not faster than the fire period allows";
    Run(1.5f);
    EXPECT_TRUE(m->IsCompleted());
    EXPECT_TRUE(m->IsLevelPassed);
    EXPECT_FALSE(hero->IsDead);
    for (auto& e : m->Enemy())
        if (BaseActor* a = e.get(); a && a->gameObject()->name == "Enemy")
        {
            EXPECT_TRUE(a->IsDead);
        }
}
} // namespace
