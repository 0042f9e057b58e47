// The hero's timed skills and the drone's helps, on the open field with the fixed 0.02 s step: when
// each acts, at whom, with which damage, and how the timers carry across levels and runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "battle/units/Drone.h"
#include "battle/weapons/Missile.h"
#include "battle/weapons/RocketBomb.h"
#include "core/data/models/DroneModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "stepped_field_fixture.h"

namespace
{
using namespace battletest;

// Stands in for the skill missile: remembers whom it was sent at and never flies.
class RecordingMissile : public BaseBullet
{
public:
    // The enemy passed to the latest Send.
    Ref<BaseActor> target;
    // Shows a missile that was sent twice, which target alone would hide by keeping just the last
    // enemy.
    int sends = 0;
    void Send(BaseActor* fightTarget, const Vector3& /*offset*/) override
    {
        target = Ref<BaseActor>(fightTarget);
        ++sends;
    }
};

// Sets up a hero whose skills can be made due on demand. A test loads the field, takes a skill by
// its table position with Own, puts the skill's static timer on Tank at or just below its cdTime,
// and steps. The timers and the owned counts outlive a scene load, so a test that loads several
// fields must reset what it relies on.
class SkillsWorld : public SteppedFieldWorld
{
protected:
    // The open field with the hero's own guns quiet (their values still feed the skills) and one
    // enemy far off, so the level goes on.
    Tank* Field()
    {
        TankGameManager* m = LoadOpenField();
        Tank* hero = m->leader.get();
        for (auto& g : hero->guns)
            g->SetEnabled(false);
        MakeFighter("FarAway", ActorType::Emeny, {0, 0, 60}, 1e6f, false);
        // One step lets the new actors start. The timers of skills already owned advance by 0.02 s
        // in it.
        Step();
        return hero;
    }
    // Takes one stack of the skill at that position and refreshes the hero.
    static void Own(Tank* hero, int pos)
    {
        // The count must be set before the refresh, which is what brings the skill to a hero
        // already on the field.
        Skill(pos).currTimes = 1;
        hero->UpdateHeroSkillVal();
    }
    BaseActor* EnemyNear(Tank* hero, const Vector3& offset, float life = 1e6f, float defence = 0)
    {
        BaseActor* e = MakeFighter("Enemy", ActorType::Emeny, hero->transform()->position() + offset, life, false);
        // Sets the base and the current defence alike, so the value holds whichever of them is
        // read.
        e->_defendVal = e->DefendVal = defence;
        return e;
    }
    // The base of the skills' damage: each expected hit is this value times the skill's
    // hurtChange.
    static float FirstGunAttack(Tank* hero) { return hero->guns[0]->attackVal; }
    static std::vector<RocketBomb*> LiveGrenades()
    {
        std::vector<RocketBomb*> out;
        // Burst grenades may still exist as inactive objects, and those must not count as part of
        // a throw.
        for (RocketBomb* g : FindObjectsOfType<RocketBomb>())
            if (g->gameObject()->activeInHierarchy())
                out.push_back(g);
        return out;
    }
    // The four grenades of one throw: the skill's damage and splash, a quarter turn apart.
    static void ExpectThrow(Tank* hero)
    {
        std::vector<RocketBomb*> thrown = LiveGrenades();
        ASSERT_EQ(thrown.size(), 4u);
        Vector3 f = hero->transform()->forward();
        int matched = 0;
        for (int k = 0; k < 4; ++k)
        {
            // For a hero facing +z, k = 1 gives +x, k = 2 gives -z and k = 3 gives -x.
            Vector3 want = Quaternion::Euler(0, 90.0f * k, 0) * f;
            for (RocketBomb* g : thrown)
                matched += Vector3::Distance(g->Dir(), want) < 1e-3f;
        }
        // The four directions differ, so one grenade can match at most one of them. The sum
        // reaches 4 only if every grenade flies along one, in whatever order the search returned
        // them.
        EXPECT_EQ(matched, 4);
        for (RocketBomb* g : thrown)
        {
            EXPECT_FLOAT_EQ(g->HurtValue, hero->guns[0]->attackVal * Skill(19).hurtChange);
            EXPECT_FLOAT_EQ(g->HurtRaidus, Tank::kGrenadeRadius);
            EXPECT_FLOAT_EQ(g->MoveSpeed, hero->moveSpeed);
            EXPECT_TRUE(g->RandRotate());
            EXPECT_EQ(g->ExcludeTag, "Hero");
        }
    }
};

// The timer is the witness here: it drops to 0 in the step of a throw and otherwise grows on, even
// past the cooldown, until an enemy is close.
TEST_F(SkillsWorld, GrenadesWaitForTheFirstFrameAnEnemyIsWithinThree)
{
    struct Case
    {
        const char* name;
        float enemyAt;   // distance of the first enemy in front of the hero
        float movedTo;   // where it is moved after a second, 0: left alone
        bool thrownAtOnce;
    };
    const Case cases[] = {
        {"an enemy close at the run's start: at once (the timer starts at 10)", 2, 0, true},
        {"just beyond 3 is not close", 3.1f, 0, false},
        {"none close: the timer runs on and they fly when one comes", 6, 2.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Skill(19).currTimes = 0; // not owned while the level loads
        Tank* hero = Field();
        Tank::ClearSkills(); // a new run
        BaseActor* enemy = EnemyNear(hero, {0, 0, c.enemyAt});
        Own(hero, 19);
        float cd = Skill(19).cdTime;
        // The run's start value of 10 makes the first throw immediate only if the cooldown is no
        // longer than that.
        ASSERT_LE(cd, 10);
        Step();
        EXPECT_EQ(Tank::_grenadeTickTime == 0, c.thrownAtOnce);
        if (c.thrownAtOnce)
        {
            ExpectThrow(hero);
            Steps(100); // down and burst
            continue;
        }
        EXPECT_TRUE(LiveGrenades().empty());
        float before = Tank::_grenadeTickTime;
        Steps(50);
        // Fifty steps add 1 s. Asking for 49 leaves room for rounding in the sum.
        EXPECT_GT(Tank::_grenadeTickTime, before + 49 * kStep) << "kept growing";
        if (c.movedTo > 0)
        {
            enemy->transform()->SetPosition(hero->transform()->position() + Vector3(0, 0, c.movedTo));
            Step();
            EXPECT_EQ(Tank::_grenadeTickTime, 0) << "thrown in the first close frame";
            ExpectThrow(hero);
            Steps(100);
        }
    }
}

TEST_F(SkillsWorld, AMissileAndADoubleMissileDueTogetherFlyAtZeroPointTwoAndPointFour)
{
    struct Case
    {
        const char* name;
        int enemies;
    };
    for (Case c : {Case{"two enemies in reach", 2}, Case{"one enemy in reach takes both of the pair", 1}})
    {
        SCOPED_TRACE(c.name);
        Tank* hero = Field();
        std::vector<BaseActor*> enemies;
        // The first enemy stands 2 units off and the second, at (1.5, 3), about 3.4, so enemies[0]
        // is the nearest and the expected first target.
        for (int i = 0; i < c.enemies; ++i)
            enemies.push_back(EnemyNear(hero, {i * 1.5f, 0, 2.0f + i}));
        VexelPoolManager* pool = VexelPoolManager::Instance();
        std::vector<RecordingMissile*> missiles;
        for (int i = 0; i < 3; ++i)
        {
            // Three recorders under the missile's pool name, one for the single missile and two
            // for the pair, so that the skills take these and build none from the template.
            GameObject* go = GameObject::Create(Tank::kMissilePoolName);
            missiles.push_back(go->AddComponent<RecordingMissile>());
            pool->BackToPool(Tank::kMissilePoolName, go->transform());
        }
        Own(hero, 20);
        Own(hero, 21);
        // Both timers stand at their full cooldown, so both skills are due in the very first step.
        Tank::_missileTickTime = Skill(20).cdTime;
        Tank::_doubleMissileTickTime = Skill(21).cdTime;
        std::map<RecordingMissile*, float> shownAt;
        for (int i = 1; i <= 40; ++i)
        {
            Step();
            // Only the first step in which a recorder is seen active is kept. As it never flies
            // off, it stays active afterwards.
            for (RecordingMissile* r : missiles)
                if (r->gameObject()->activeSelf() && !shownAt.count(r))
                    shownAt[r] = i * kStep;
        }
        // The checks below index three entries, so the test must stop here if one was never shown.
        ASSERT_EQ(shownAt.size(), 3u);
        struct Shown
        {
            float t;
            BaseActor* target;
            RecordingMissile* missile;
        };
        std::vector<Shown> order;
        for (auto& [r, t] : shownAt)
        {
            EXPECT_EQ(r->sends, 1);
            order.push_back({t, r->target.get(), r});
        }
        // The map is ordered by pointer, which says nothing about time, so the launches are sorted
        // before they are compared.
        std::sort(order.begin(), order.end(), [](const Shown& a, const Shown& b) { return a.t < b.t; });
        EXPECT_NEAR(order[0].t, kStep, 1e-4) << "the single missile at once";
        // Delays are seen at the end of a step, hence one step of tolerance. With the single
        // missile at 0.02 s the pair is due at about 0.22 and 0.42 s.
        EXPECT_NEAR(order[1].t - order[0].t, 0.2f, kStep + 1e-4);
        EXPECT_NEAR(order[2].t - order[0].t, 0.4f, kStep + 1e-4);
        EXPECT_EQ(order[0].target, enemies[0]);
        EXPECT_EQ(order[1].target, enemies[0]);
        // The pair's second missile takes the other enemy if there is one, otherwise the same
        // enemy again.
        EXPECT_EQ(order[2].target, enemies[c.enemies == 2 ? 1 : 0]);
        EXPECT_FLOAT_EQ(order[0].missile->HurtValue, FirstGunAttack(hero) * Skill(20).hurtChange);
        EXPECT_FLOAT_EQ(order[1].missile->HurtValue, FirstGunAttack(hero) * Skill(21).hurtChange);
        EXPECT_FLOAT_EQ(order[2].missile->HurtValue, FirstGunAttack(hero) * Skill(21).hurtChange);
        // The first of the 40 steps reset the timer and the other 39 counted: 39 times 0.02 is
        // 0.78 s.
        EXPECT_NEAR(Tank::_missileTickTime, 39 * kStep, 1e-3) << "acted in the first frame";
    }
}

TEST_F(SkillsWorld, ASkillMissileIsMadeFromItsTemplateWhenThePoolHasNoneAndGoesBackUnderItsName)
{
    Tank* hero = Field();
    BaseActor* enemy = EnemyNear(hero, {0, 0, 3});
    hero->SendSkillRocket(enemy, 77, 0.1f);
    GameObject* go = nullptr;
    // Inactive objects are included because the missile is hidden until its delay is over. That
    // search can also return the template itself, which is therefore skipped.
    for (Missile* m : FindObjectsOfType<Missile>(true))
        if (m->gameObject() != Template(Tank::kMissilePrefab))
            go = m->gameObject();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, Tank::kMissilePoolName);
    EXPECT_FALSE(go->activeSelf()) << "shown after its delay";
    auto* missile = go->GetComponent<Missile>();
    EXPECT_FLOAT_EQ(missile->HurtValue, 77);
    EXPECT_FLOAT_EQ(missile->MoveSpeed, hero->guns[0]->bulletSpeed * 0.75f);
    EXPECT_EQ(missile->ExcludeTag, "Hero");
    EXPECT_LT(Vector3::Distance(go->transform()->forward(), Vector3::up()), 1e-3f) << "nose up";
    // Eight steps are 0.16 s, past the delay of 0.1 s but early enough to catch the climb.
    Steps(8);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(missile->IsClimbing());
    // It flies to its enemy and bursts there, back in the pool under its name.
    for (int i = 0; i < 400 && go->activeSelf(); ++i)
        Step();
    EXPECT_FALSE(go->activeSelf());
    // The pool had none before, so the one waiting is the missile just made, returned under the
    // name a later request will use.
    EXPECT_EQ(VexelPoolManager::Instance()->WaitingCount(Tank::kMissilePoolName), 1);
    EXPECT_LT(enemy->LifeVal, enemy->InitLife());
}

// The cooldown does not run while the shield is up, so a cycle lasts cd + 5 seconds. With a
// cooldown of 20, for example, the windows would be 20 to 25 and 45 to 50.
TEST_F(SkillsWorld, TheShieldBlocksForFiveSecondsInEveryCycle)
{
    Tank* hero = Field();
    Own(hero, 14);
    ASSERT_TRUE(hero->_shieldParticle);
    float cd = Skill(14).cdTime;
    std::vector<std::pair<float, float>> windows;
    float t = 0;
    bool was = false;
    // Two whole cycles and ten steps more, so that the second window is also seen to close.
    for (int i = 0; i < static_cast<int>(2 * (cd + 5) / kStep) + 10; ++i)
    {
        Step();
        t += kStep;
        bool on = Tank::IsShield();
        EXPECT_EQ(hero->_shieldParticle->activeSelf(), on) << t;
        // The end stays -1 until the shield drops, so a window that never closes fails the length
        // check.
        if (on && !was)
            windows.emplace_back(t, -1);
        if (!on && was)
            windows.back().second = t;
        was = on;
        // A hit in the window is blocked, outside it is taken.
        float life = hero->LifeVal;
        // One more than the defence, so a hit that is not blocked is certain to cost some life.
        hero->ReduceLife(nullptr, 1 + hero->DefendVal, false);
        EXPECT_EQ(hero->LifeVal == life, on) << t;
        // Life is put back after each hit, otherwise the hits of all the unshielded steps would
        // add up and kill the hero.
        hero->LifeVal = life;
    }
    ASSERT_EQ(windows.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_NEAR(windows[k].first, cd + k * (cd + 5), 2 * kStep);
        EXPECT_NEAR(windows[k].second - windows[k].first, 5, 2 * kStep);
    }
}

TEST_F(SkillsWorld, ARevivesShieldLastsFiveSecondsAndOnlyTheSkillBringsItBack)
{
    Tank* hero = Field();
    hero->Revive();
    int shielded = 0;
    for (int i = 0; i < static_cast<int>(40 / kStep); ++i)
    {
        Step();
        // Counts shielded steps, so 5 s should give about 250. The 40 s run leaves ample time for
        // a shield that wrongly came back to raise the sum.
        shielded += Tank::IsShield();
    }
    EXPECT_NEAR(shielded * kStep, 5, 2 * kStep);
    EXPECT_FALSE(hero->HasShieldSkill());
}

TEST_F(SkillsWorld, TheCircleGunFiresTenBulletsFromMinusToPlus180InFortyDegreeSteps)
{
    Tank* hero = Field();
    Own(hero, 35);
    Tank::_circlegunTickTime = Skill(35).cdTime;
    Step();
    std::vector<BaseBullet*> ring;
    // The hero's own guns are off, so active bullets owned by the hero come from the circle gun.
    for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        if (b->gameObject()->activeInHierarchy() && b->OwnerActor.get() == hero->gameObject())
            ring.push_back(b);
    ASSERT_EQ(ring.size(), 10u);
    std::vector<float> yaws;
    for (BaseBullet* b : ring)
    {
        Vector3 f = b->transform()->forward();
        // The yaw is measured from +z toward +x. Rounding to whole degrees removes the float
        // noise, so the lists can be compared exactly.
        yaws.push_back(std::round(std::atan2(f.x, f.z) * 180 / 3.14159265f));
        EXPECT_FLOAT_EQ(b->MoveSpeed, 10);
        EXPECT_FLOAT_EQ(b->HurtValue, FirstGunAttack(hero) * Skill(35).hurtChange);
        EXPECT_EQ(b->ExcludeTag, "Hero");
    }
    std::sort(yaws.begin(), yaws.end());
    // -180 and 180 both point backwards.
    for (float& y : yaws)
        if (y == -180)
            y = 180;
    // A -180 turned into 180 still sits at the front, so the list has to be sorted once more.
    std::sort(yaws.begin(), yaws.end());
    // The ten yaws are -180 + 40k for k from 0 to 9. The first and the last point the same way,
    // which is why 180 appears twice and no -180 is left.
    const std::vector<float> expected = {-140, -100, -60, -20, 20, 60, 100, 140, 180, 180};
    EXPECT_EQ(yaws, expected);
}

TEST_F(SkillsWorld, ClearingLeavesAUnitItsDefenceAndNeverActsOnABossLevel)
{
    struct Case
    {
        const char* name;
        float distance;
        bool boss;
        float lifeLeft;
    };
    const Case cases[] = {
        {"in reach: 100 life, defence 10", 2, false, 10},
        {"out of reach", 30, false, 100},
        {"a boss level", 2, true, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tank* hero = Field();
        BaseActor* enemy = EnemyNear(hero, {0, 0, c.distance}, 100, 10);
        TankGameManager::Instance()->IsBossLevel = c.boss;
        Own(hero, 37);
        // One second short of due, and 60 steps are 1.2 s: the skill acts on the way and its timer
        // ends near 0.2 s. On a boss level it stands still at the value set here.
        Tank::_clearEnemyTickTime = Skill(37).cdTime - 1;
        Steps(60);
        // In reach the unit loses 90 of its 100 life and keeps 10, the size of its defence, so
        // clearing does not kill it.
        EXPECT_FLOAT_EQ(enemy->LifeVal, c.lifeLeft);
        if (c.boss)
            EXPECT_FLOAT_EQ(Tank::_clearEnemyTickTime, Skill(37).cdTime - 1) << "kept for a later level";
        else
            EXPECT_LT(Tank::_clearEnemyTickTime, 1);
    }
}

TEST_F(SkillsWorld, TheAutomaticHealAddsAFifthOfTheCurrentLife)
{
    Tank* hero = Field();
    Own(hero, 28);
    hero->LifeVal = 100;
    // Half a step short, so the next step passes the cooldown whatever the rounding.
    Tank::_autoLifeTickTime = Skill(28).cdTime - kStep / 2;
    Step();
    // The fifth is taken from the current life: 100 gains 20. A fifth of the maximum would in
    // general give another number.
    EXPECT_FLOAT_EQ(hero->LifeVal, 120);
    EXPECT_LT(Tank::_autoLifeTickTime, kStep);
}

TEST_F(SkillsWorld, TimersRunOnInTheNextLevelAndARunResetsThem)
{
    Tank* hero = Field();
    Own(hero, 20);
    Tank::_missileTickTime = 3;
    Tank::_grenadeTickTime = 4;
    // The next level: a fresh scene.
    hero = Field();
    // The missile skill is still owned in the new scene, so the step inside Field has already
    // moved its timer on from 3.
    EXPECT_GT(Tank::_missileTickTime, 3);
    EXPECT_EQ(Tank::_grenadeTickTime, 4) << "not owned, but never cleared by a refresh";
    Tank::ClearSkills();
    EXPECT_EQ(Tank::_missileTickTime, 0);
    // Unlike the missile's, the grenade timer starts a run at 10, so the first close enemy is met
    // with a throw.
    EXPECT_EQ(Tank::_grenadeTickTime, 10);
}

TEST_F(SkillsWorld, ThePlaneComesWithItsSkillsDamageAndTheNextCountsOnceItHasGone)
{
    Tank* hero = Field();
    Own(hero, 16);
    Tank::_planeTickTime = Skill(16).cdTime - kStep / 2;
    Step();
    BaseActor* plane = hero->SupportPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->transform()->position(), Vector3(0, 4, -50));
    for (auto& g : plane->guns)
        EXPECT_FLOAT_EQ(g->attackVal, FirstGunAttack(hero) * Skill(16).hurtChange);
    // The plane is destroyed at the end of its flight. The Ref then reads as false, where the raw
    // pointer would dangle.
    Ref<BaseActor> ref(plane);
    int steps = 0;
    while (ref && steps < 2000)
    {
        EXPECT_EQ(Tank::_planeTickTime, 0) << "no count while it flies";
        Step();
        ++steps;
    }
    ASSERT_FALSE(ref);
    float door = TankGameManager::Instance()->Door()->transform()->position().z;
    // From -50 to the door's depth + 10 at its speed.
    float speed = Template("Skill/Plane01")->GetComponent<BaseActor>()->moveSpeed * BaseActor::kMoveScale;
    // The way is the door's depth + 10 less the start at -50: with a door at 30 that would be 90
    // units.
    EXPECT_NEAR(steps * kStep, (door + 10 + 50) / speed, 3 * kStep);
    Steps(10);
    // Ten steps give 0.2 s. The tolerance takes in the step in which the plane vanished.
    EXPECT_NEAR(Tank::_planeTickTime, 10 * kStep, 2 * kStep) << "counting toward the next plane";
}

// ---------------------------------------------------------------------------------------------
// The drone's helps

class DroneHelpWorld : public SkillsWorld
{
protected:
    // The drone and its level are stored before the field is loaded, so that the hero entering it
    // finds them.
    Tank* FieldWithDrone(int id, int lv)
    {
        GameData::SetCurrDrone(id);
        GameData::SaveDroneUsedLevel(id, lv);
        return Field();
    }
    // The row is the model's own and not a copy, so a test may change its values before loading
    // the field. The base fixture drops the model after each test, which undoes such changes.
    static DroneLevelVO* Row(int id, int lv) { return DroneModel::GetInstance().GetDroneLevelVO(id, lv); }
};

TEST_F(DroneHelpWorld, TheDroneHealsItsRowsLifeEveryTwentySecondsNeverBeyondTheMaximum)
{
    Row(1, 3)->addLife = 50;
    Row(1, 3)->protectedInterval = 10; // a healing drone never guards
    Tank* hero = FieldWithDrone(1, 3);
    float max = hero->HeroLifeMax();
    struct Case
    {
        const char* name;
        float life, expect;
    };
    const Case cases[] = {
        {"fifty more", 100, 150},
        {"up to the maximum", max - 20, max},
        {"at full life the tip still shows", max, max},
    };
    Tank::_droneSkill_AddLife_TimeTick = 0;
    // The tip names the row's full amount even if less fits: it reads +50 both at 20 below the
    // maximum and at full life.
    const std::string tip = LocalizationModel::GetInstance().GetValue(Tank::kDroneHealTipKey) + "+50";
    auto healShown = [&] {
        // rfind from position 0 tests whether the entry starts with the tip. The space after it
        // keeps +50 from matching +500.
        for (const auto& t : TextTips(hero))
            if (t.rfind(tip + " ", 0) == 0)
                return true;
        return false;
    };
    // The steps taken after each heal, to see its text grown and gone, count toward the next heal.
    int looked = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An old text still on screen would end the next wait at once, so it has to be gone first.
        while (healShown())
        {
            Step();
            ++looked;
        }
        hero->LifeVal = c.life;
        // A marker value: the heal must change the hero's life in this battle and leave the stored
        // one at 1.
        GameData::SetLifeValue(1);
        int steps = 0;
        // At full life the heal changes nothing, so the tip is the second sign that it came.
        while (hero->LifeVal == c.life && steps < 2000 && !healShown())
        {
            Step();
            ++steps;
        }
        // The timer restarted at the previous heal, so the steps spent looking at its text belong
        // to this wait: together about 1000 steps.
        EXPECT_NEAR((steps + looked) * kStep, 20, 2 * kStep);
        EXPECT_FLOAT_EQ(hero->LifeVal, c.expect);
        EXPECT_EQ(GameData::LifeValue(), 1) << "the carried life is not written";
        Steps(10);
        // Assigned and not added, because the count toward the next heal begins anew with this
        // one.
        looked = 10;
        EXPECT_TRUE(Tipped(tip + " #00FF00 0.8", hero)) << ::testing::PrintToString(TextTips(hero));
        EXPECT_FALSE(hero->_droneProtected);
    }
}

TEST_F(DroneHelpWorld, TheGuardAbsorbsOneHitAndRestartsItsTimer)
{
    float interval = Row(3, 3)->protectedInterval;
    ASSERT_GT(interval, 0);
    Tank* hero = FieldWithDrone(3, 3);
    Tank::_droneSkill_Protected_Timetick = 0;
    // Ends 0.1 s before the guard is due. The ten steps below add 0.2 s and so end about 0.1 s
    // after it.
    Steps(static_cast<int>((interval - 0.1f) / kStep));
    // The guard object may not exist before its first use, so a missing one counts as off.
    EXPECT_TRUE(!hero->_droneProtected || !hero->_droneProtected->activeSelf());
    Steps(10);
    ASSERT_TRUE(hero->_droneProtected);
    EXPECT_TRUE(hero->_droneProtected->activeSelf());
    float life = hero->LifeVal;
    hero->ReduceLife(nullptr, 50, false);
    EXPECT_EQ(hero->LifeVal, life) << "absorbed";
    EXPECT_FALSE(hero->_droneProtected->activeSelf());
    // The next guard is a full interval after the hit, however long this one had been waiting.
    EXPECT_EQ(Tank::_droneSkill_Protected_Timetick, 0);
    hero->ReduceLife(nullptr, 50, false);
    // The same hit of 50 now costs life, which also proves that the first would have done so
    // without the guard.
    EXPECT_LT(hero->LifeVal, life) << "only one";
    Steps(static_cast<int>((interval + 0.1f) / kStep));
    EXPECT_TRUE(hero->_droneProtected->activeSelf()) << "back after another interval";
}
} // namespace
