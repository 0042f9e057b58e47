// The laser beam: its growth, the ray's mask, damage over time, the pause, refraction and the end of
// a continuous beam with its gun. Beams are made in code far from the hero so its own gun stays out.
#include <gtest/gtest.h>
#include <cmath>

#include "battle/map/MapObs.h"
#include "battle/popups/TankPausePopCtr.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseGun.h"
#include "battle/weapons/Laser.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "shot_fixture.h"

namespace
{
using namespace battletest;

// Beams, guns and units are put together by hand around one site. Load has to run before the
// helpers that place things, because At measures from the site that Load sets.
class LaserWorld : public ShotWorld
{
protected:
    // Where the tests' units stand: well out of the hero's range.
    Vector3 site;

    TankGameManager* Load()
    {
        TankGameManager* m = LoadOpenField();
        // 60 units to the side of the leader. The keeper below stands another 40 along z, clear of
        // the beams, which run along x.
        site = m->leader->transform()->position() + Vector3(60, 0, 0);
        // A live enemy out of everyone's way, so the level is not won while the tests' units come and go.
        MakeFighter("Keeper", ActorType::Emeny, At(0, 0, 40), 1000, false);
        return m;
    }

    Vector3 At(float x, float y, float z) const { return site + Vector3(x, y, z); }

    // A beam at pos facing forward, fired by owner (an object) through gun (may be null).
    Laser* MakeLaser(const Vector3& pos, const Vector3& forward, GameObject* owner, BaseGun* gun, float onceTime,
                     float hurt = 10, float maxDistance = 10)
    {
        // Created inactive so that the line, the sparks and the layer are in place before
        // SetActive(true) wakes the beam. Pose, owner and damage values can follow later, as they
        // matter from Send on.
        GameObject* go = GameObject::Create("Laser");
        go->SetActive(false);
        go->SetLayer(LayerMask::NameToLayer("Bullet"));
        go->AddComponent<LineRenderer>();
        GameObject* sparks = GameObject::Create("hitParticle", go->transform());
        auto* ps = sparks->AddComponent<ParticleSystem>();
        auto* l = go->AddComponent<Laser>();
        l->hitParticle = Ref<ParticleSystem>(ps);
        go->SetActive(true);
        go->transform()->SetPosition(pos);
        go->transform()->SetForward(forward);
        // Both may be null. The growth test sends a beam without an owner, a gun or a target.
        l->OwnerActor = Ref<GameObject>(owner);
        l->OwnerGun = Ref<BaseGun>(gun);
        l->OnceTime = onceTime;
        // Seconds between two damage checks. The hit counts and waiting times in the tests below
        // are worked out from this quarter second.
        l->CheckHurtRate = 0.25f;
        l->HurtValue = hurt;
        // No critical hits, so each check takes exactly HurtValue and lost life can be turned back
        // into a number of hits.
        l->CriticalChance = 0;
        l->MaxDistance = maxDistance;
        return l;
    }

    // A gun of no unit (so nothing drives it) aiming at target.
    static BaseGun* Gun(BaseActor* target)
    {
        // The gun sits on an object of its own, not under the shooter, so destroying a unit does
        // not remove it.
        GameObject* g = GameObject::Create("LaserGun");
        auto* gun = g->AddComponent<BaseGun>();
        gun->gunType = GunType::Laser;
        gun->SetFightTarget(target);
        return gun;
    }

    // A life of 1000 against hits of 10 or 20 keeps the unit standing through a whole case.
    BaseActor* Enemy(float x, float life = 1000) { return MakeFighter("Enemy", ActorType::Emeny, At(x, 0, 0), life, false); }
    BaseActor* Friend(float x, float life = 1000)
    {
        return MakeFighter("Friend", ActorType::HeroFollower, At(x, 0, 0), life, false);
    }
    // An enemy unit with its beam gun, aiming along +x at target.
    Laser* EnemyBeam(BaseActor* target, float onceTime, float hurt = 10)
    {
        // The shooter stands one unit behind the muzzle, so the beam does not start inside it.
        BaseActor* shooter = MakeFighter("Shooter", ActorType::Emeny, At(-1, 0, 0), 1000, false);
        BaseGun* gun = Gun(target);
        Laser* l = MakeLaser(At(0, 0.25f, 0), {1, 0, 0}, shooter->gameObject(), gun, onceTime, hurt);
        // The link goes both ways: the beam knows its gun through OwnerGun, and the gun knows the
        // beam through this call. The gun needs it to put the beam out in PlayDead and LeaderDead.
        gun->SetLaserBullet(l);
        return l;
    }
    // The leader's beam from the site along +x.
    Laser* HeroBeam(BaseActor* target, float onceTime, float hurt = 10, float maxDistance = 10)
    {
        // The leader's object is passed as the owner although the beam starts 60 units away from
        // it. Ownership is what makes this the hero's beam, not the place it starts from.
        Tank* leader = TankGameManager::Instance()->leader.get();
        BaseGun* gun = Gun(target);
        Laser* l = MakeLaser(At(0, 0.25f, 0), {1, 0, 0}, leader->gameObject(), gun, onceTime, hurt, maxDistance);
        gun->SetLaserBullet(l);
        return l;
    }

    // Adding a half before the cast rounds to the nearest whole: 1000 - 970 = 30, and 30 / 10 +
    // 0.5 = 3.5 gives 3. It holds only if each hit took exactly hurt.
    static int Hits(const BaseActor* unit, float life, float hurt) { return static_cast<int>((life - unit->LifeVal) / hurt + 0.5f); }
};

TEST_F(LaserWorld, ATimedBeamGrowsAtFiftyUnitsASecondAndAContinuousOneIsFullAtOnce)
{
    Load();
    struct Case
    {
        float onceTime;
        int steps;
        float length;
    };
    // The shot's own first step is taken in Send: 1 unit long at once.
    const Case cases[] = {{2, 0, 1}, {2, 3, 4}, {2, 9, 10}, {2, 20, 10}, {0, 0, 10}, {-1, 3, 10}};
    // At 50 units a second, a step of 0.02 s adds 1 unit. Three steps after Send give 1 + 3 = 4,
    // nine give 10, and twenty still give 10 because MaxDistance stops the growth. Zero and -1
    // both mean a continuous beam, which has its full length without any step.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.onceTime << " after " << c.steps);
        Laser* l = MakeLaser(At(0, 0.25f, 0), {1, 0, 0}, nullptr, nullptr, c.onceTime);
        l->Send(nullptr, Vector3::zero());
        for (int i = 0; i < c.steps; ++i)
            app.Step(0.02f);
        EXPECT_TRUE(l->Shown());
        EXPECT_NEAR(l->SendDistance(), c.length, 1e-3f);
        // The beam points along +x, so the difference in x alone is its length. It has to agree
        // with SendDistance, so that what is drawn and what is reckoned stay together.
        EXPECT_NEAR(l->lineRenderer->GetPosition(1).x - l->transform()->position().x, c.length, 1e-3f);
        Destroy(l->gameObject());
        Frame();
    }
}

TEST_F(LaserWorld, TheRayPassesOrStopsByItsMask)
{
    Load();
    struct Case
    {
        // Shown in the trace only. The layer in blocker decides what is put in the way.
        const char* name;
        // What stands 4 units ahead, the target 8 units ahead on the layer "Player".
        const char* blocker;
        bool through;
        bool blockerHurt, stopped;
    };
    // Piercing passes an obstacle without hurting it but does not pass a wall. A unit on the
    // shooter's own side neither stops the beam nor is hurt, piercing or not being no part of that
    // row.
    const Case cases[] = {
        {"a wall", "Other", false, false, true},
        {"a wall, piercing", "Other", true, false, true},
        {"an obstacle", "Obs", false, true, true},
        {"an obstacle, piercing", "Obs", true, false, false},
        {"an enemy in the way of an enemy beam", "Enemy", false, false, false},
        {"a hero-side unit before the target", "Player", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseActor* target = Friend(8);
        GameObject* blocker = nullptr;
        BaseActor* unitInWay = nullptr;
        MapObs* obs = nullptr;
        // Copied into a string so that the comparisons below look at the text and not at pointers.
        std::string layer = c.blocker;
        if (layer == "Enemy")
            unitInWay = Enemy(4);
        else if (layer == "Player")
            unitInWay = Friend(4);
        else
        {
            blocker = Wall("Blocker", At(4, 0.5f, 0), {0.5f, 1, 3}, layer);
            // Only an obstacle gets a life to lose. A plain wall has none, so its rows can expect
            // no hurt.
            if (layer == "Obs")
            {
                obs = blocker->AddComponent<MapObs>();
                obs->life = 1000;
            }
        }
        // Gives the new units and walls a frame in the world before the beam looks for them.
        Frame();
        Laser* l = EnemyBeam(target, 2);
        l->IsThrough = c.through;
        float targetLife = target->LifeVal;
        l->Send(target, Vector3::zero());
        // The beam needs about 0.16 s to grow 8 units, so half a second leaves time for it to
        // arrive and for at least one check.
        Steps(0.5f);
        float end = l->lineRenderer->GetPosition(1).x - site.x;
        if (c.stopped)
        {
            // The blocker is centred at 4, so a line that ends on its near face stays short of 4.
            EXPECT_LT(end, 4) << "ends at what stands in the way";
            EXPECT_FLOAT_EQ(target->LifeVal, targetLife);
        }
        else
        {
            // The target is centred at 8 and its near face lies less than a unit before that,
            // hence an end between 7 and 8.
            EXPECT_GT(end, 7) << "ends at the target's face";
            EXPECT_LT(end, 8);
            EXPECT_LT(target->LifeVal, targetLife);
        }
        // At most one of the two pointers is set. For a plain wall both are null and the result is
        // false.
        bool blockerHurt = (obs && obs->life < 1000) || (unitInWay && unitInWay->LifeVal < 1000);
        EXPECT_EQ(blockerHurt, c.blockerHurt);
        Destroy(l->gameObject());
        Destroy(target->gameObject());
        if (blocker)
            Destroy(blocker);
        if (unitInWay)
            Destroy(unitInWay->gameObject());
        Frame();
    }
}

TEST_F(LaserWorld, AShortShotHurtsOnceAndALongOneEveryCheck)
{
    Load();
    struct Case
    {
        float onceTime;
        float watch;
        int minHits, maxHits;
    };
    // The first check comes on the first hit; then every 0.25 s while the shot lasts.
    const Case cases[] = {{0.3f, 1, 1, 1}, {0.9f, 1.5f, 1, 1}, {2, 3, 8, 9}, {0, 1, 4, 5}};
    // A shot of 0.9 s would have room for several checks of 0.25 s and still hurts once, so a
    // short shot is not just a long one cut off. Over 2 s there is room for 2 / 0.25 = 8 checks,
    // or 9 with the first one. The continuous beam is watched for 1 s, which gives 4 or 5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.onceTime);
        BaseActor* target = Friend(6);
        Frame();
        Laser* l = EnemyBeam(target, c.onceTime);
        float life = target->LifeVal;
        l->Send(target, Vector3::zero());
        Steps(c.watch);
        int hits = Hits(target, life, 10);
        // A range and not an exact number, as the time the beam takes to reach the target decides
        // whether the last check still falls inside the watch.
        EXPECT_GE(hits, c.minHits);
        EXPECT_LE(hits, c.maxHits);
        // A timed shot is hidden after its time, a continuous one stays.
        EXPECT_EQ(l->Shown(), c.onceTime <= 0);
        // The continuous beam does not stop by itself, so it is ended here before its target goes
        // away.
        l->End();
        Destroy(l->gameObject());
        Destroy(target->gameObject());
        Frame();
    }
}

TEST_F(LaserWorld, AnEnemyBeamRunsLevelAndLowWhileTheHerosFollowsItsGun)
{
    Load();
    struct Case
    {
        bool hero;
        // Turned into a direction below. For an enemy beam it must make no difference, while the
        // hero's beam has to follow it.
        float pitch; // degrees, positive up
        bool hits;
    };
    const Case cases[] = {{false, 0, true}, {false, 30, true}, {false, -30, true}, {true, 30, false}, {true, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.hero ? "hero " : "enemy ") << c.pitch);
        // A low unit: its box spans heights -0.5 to 0.5.
        BaseActor* target = c.hero ? Enemy(6) : Friend(6);
        Frame();
        Laser* l = c.hero ? HeroBeam(target, 2) : EnemyBeam(target, 2);
        float rad = c.pitch * 3.14159265f / 180;
        // The enemy muzzle is put at 1.2, above the target's top at 0.5. A ray at the height of
        // the drawn line would miss, so a hit shows that the damage ray runs lower. The hero's
        // beam starts at 0.25, already within the target's height.
        l->transform()->SetPosition(At(0, c.hero ? 0.25f : 1.2f, 0));
        // At 30 degrees the hero's beam climbs about 3.2 over the 5.5 units to the target's face
        // and passes well above it. This replaces the direction set by the helper.
        l->transform()->SetForward(Vector3(std::cos(rad), std::sin(rad), 0));
        float life = target->LifeVal;
        l->Send(target, Vector3::zero());
        Steps(0.4f);
        // Any loss of life counts as a hit. How many checks fit into the 0.4 s does not matter
        // here.
        EXPECT_EQ(target->LifeVal < life, c.hits);
        if (!c.hero)
        {
            EXPECT_NEAR(l->lineRenderer->GetPosition(1).y, l->transform()->position().y, 1e-3f)
                << "the line itself is drawn level from the muzzle";
        }
        Destroy(l->gameObject());
        Destroy(target->gameObject());
        Frame();
    }
}

TEST_F(LaserWorld, PausedTheBeamKeepsItsShapeAndDealsNothing)
{
    Load();
    BaseActor* target = Friend(6);
    Frame();
    // A continuous beam, so a loss of damage or of the line cannot come from its own time running
    // out.
    Laser* l = EnemyBeam(target, 0);
    l->Send(target, Vector3::zero());
    Steps(0.1f);
    float life = target->LifeVal;
    // Taken while the beam is at full length and striking, to be compared after the pause.
    Vector3 end = l->lineRenderer->GetPosition(1);
    GameObject* pop = GameObject::Create("TankPausePop");
    pop->AddComponent<TankPausePopCtr>();
    Steps(0.1f);
    // Also with the clock running: only the popup holds it.
    Time::SetTimeScale(1);
    // Four check intervals pass, so a beam that ignored the popup would show clear damage.
    Steps(1);
    EXPECT_FLOAT_EQ(target->LifeVal, life);
    EXPECT_TRUE(l->Shown());
    EXPECT_LT(Vector3::Distance(l->lineRenderer->GetPosition(1), end), 1e-4f);
    // Closed as its own button does.
    Destroy(pop);
    Time::SetTimeScale(1);
    // The popup is destroyed directly, without its button, so the test has to bring back the
    // running clock and the playing flag itself.
    TankGameManager::Instance()->IsPlaying = true;
    // Two check intervals, enough for the beam to hurt again without a new Send.
    Steps(0.5f);
    EXPECT_LT(target->LifeVal, life);
}

TEST_F(LaserWorld, AContinuousBeamEndsWithItsGunNotWithItsOwnTimer)
{
    TankGameManager* m = Load();
    struct Case
    {
        const char* name;
        bool leaderDead;
    };
    const Case cases[] = {{"the unit dies", false}, {"the leader dies", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseActor* target = Friend(6);
        Frame();
        Laser* l = EnemyBeam(target, 0);
        // Fetched from the beam, since the helper returns only that. The test needs the gun to end
        // the shot and to destroy it later.
        BaseGun* gun = l->OwnerGun.get();
        l->Send(target, Vector3::zero());
        Steps(0.3f);
        // Its own Hide leaves a continuous beam running.
        l->Hide();
        // Read again after Hide, so that only damage dealt from then on counts. The 0.6 s that
        // follow hold at least two checks.
        float life = target->LifeVal;
        Steps(0.6f);
        EXPECT_TRUE(l->Shown());
        EXPECT_LT(target->LifeVal, life);
        // Two separate ways for a gun to stop, each of which has to put out its beam.
        if (c.leaderDead)
            gun->LeaderDead();
        else
            gun->PlayDead();
        // Checked without a step in between, so the gun must hide the beam within the call.
        EXPECT_FALSE(l->Shown());
        life = target->LifeVal;
        // Time for twelve checks, so a beam that is hidden but still dealing damage would be found
        // out.
        Steps(3);
        EXPECT_FLOAT_EQ(target->LifeVal, life) << "no damage after its gun";
        Destroy(l->gameObject());
        // The gun has its own object, so it does not go with the beam or the shooter.
        Destroy(gun->gameObject());
        Destroy(target->gameObject());
        Frame();
    }
    (void)m;
}

TEST_F(LaserWorld, TheHerosBeamRefractsToTheNearestSameLayerUnitInRangeWithAClearLine)
{
    Load();
    struct Case
    {
        const char* name;
        // The second unit's place from the struck one (at 5 ahead) and its side.
        Vector3 offset;
        // False makes the second unit a hero-side one, which is on another layer than the struck
        // enemy.
        bool enemy;
        bool wall;
        bool refracted;
    };
    // MaxDistance 10: refraction reaches 6 units.
    const Case cases[] = {
        {"an enemy beside", {0, 0, 3}, true, false, true},
        {"an enemy too far", {0, 0, 7}, true, false, false},
        {"a unit of another layer", {0, 0, 3}, false, false, false},
        {"a wall between", {0, 0, 3}, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseActor* struck = Enemy(5);
        // Made at the struck unit's place and then moved by the offset, so the distance between
        // the two is exactly the offset's length: 3 is within the reach of 6, and 7 is beyond it.
        BaseActor* second = c.enemy ? Enemy(5) : Friend(5);
        second->transform()->SetPosition(struck->transform()->position() + c.offset);
        // Halfway between the units at z 0 and z 3. It cuts the line between them but leaves the
        // main beam, which runs along z 0, free.
        GameObject* wall = c.wall ? Wall("Between", At(5, 0.5f, 1.5f), {3, 1, 0.5f}) : nullptr;
        Frame();
        Laser* l = HeroBeam(struck, 2, 20);
        float struckLife = struck->LifeVal, secondLife = second->LifeVal;
        l->Send(struck, Vector3::zero());
        // Only the leader's beam carries the second line and sparks.
        EXPECT_EQ(l->lineRenderer->positionCount(), 3);
        ASSERT_NE(l->HitParticle2(), nullptr);
        // The first check comes on the step the growing beam reaches the unit.
        ASSERT_TRUE(StepUntil([&] { return struck->LifeVal < struckLife; }, 1));
        EXPECT_NEAR(struckLife - struck->LifeVal, 20, 1e-3f) << "one check so far";
        EXPECT_NEAR(secondLife - second->LifeVal, c.refracted ? 15 : 0, 1e-3f) << "three quarters of the hit";
        // Has to be read on this very step, as the third point is back on the second one between
        // checks.
        Vector3 p1 = l->lineRenderer->GetPosition(1), p2 = l->lineRenderer->GetPosition(2);
        if (c.refracted)
            EXPECT_GT(Vector3::Distance(p1, p2), 1);
        else
            EXPECT_LT(Vector3::Distance(p1, p2), 1e-4f) << "no visible second beam";
        // Between checks the second point rests on the first.
        Steps(0.1f);
        EXPECT_NEAR(secondLife - second->LifeVal, c.refracted ? 15 : 0, 1e-3f);
        EXPECT_LT(Vector3::Distance(l->lineRenderer->GetPosition(1), l->lineRenderer->GetPosition(2)), 1e-4f);
        Destroy(l->gameObject());
        Destroy(struck->gameObject());
        Destroy(second->gameObject());
        if (wall)
            Destroy(wall);
        Frame();
    }
}
} // namespace

namespace
{
using namespace battletest;

// Looks at the beams and the laser tank as the game's templates build them, where the fixture
// above puts its beams together by hand.
class LaserContentWorld : public FightWorld
{
};

TEST_F(LaserContentWorld, TheBeamsHaveALineAndSparksButNoColliderAndTheLaserTankFiresTheRedOne)
{
    LoadOpenField();
    for (const char* path : {"Bullet/LaserRed", "Bullet/LaserHero"})
    {
        SCOPED_TRACE(path);
        GameObject* tpl = Template(path);
        ASSERT_NE(tpl, nullptr);
        // The argument takes in inactive children too, so a collider on a switched-off part would
        // also be found. The damage comes from the ray and needs none.
        EXPECT_TRUE(tpl->GetComponentsInChildren<Collider>(true).empty()) << "nothing for the contact rule";
        GameObject* go = Instantiate(tpl);
        auto* l = go->GetComponent<Laser>();
        ASSERT_NE(l, nullptr);
        ASSERT_NE(l->lineRenderer.get(), nullptr);
        ASSERT_NE(l->hitParticle.get(), nullptr);
        EXPECT_EQ(l->hitParticle->gameObject()->name, "hitParticle");
        EXPECT_EQ(l->hitParticle->transform()->parent(), go->transform());
        EXPECT_FALSE(l->Shown()) << "hidden until the first shot";
        // This holds for the hero's beam too. It gets its third point only when the leader fires
        // it.
        EXPECT_EQ(l->lineRenderer->positionCount(), 2);
        EXPECT_FLOAT_EQ(l->lineRenderer->startWidth(), l->lineWidth);
        EXPECT_FLOAT_EQ(l->lineRenderer->endWidth(), l->lineWidth);
        Destroy(go);
    }
    GameObject* tank = Template("Units/LaserTank");
    ASSERT_NE(tank, nullptr);
    GameObject* unit = Instantiate(tank);
    BaseActor* actor = unit->GetComponent<BaseActor>();
    ASSERT_NE(actor, nullptr);
    ASSERT_FALSE(actor->guns.empty());
    BaseGun* gun = actor->guns[0].get();
    EXPECT_EQ(gun->gunType, GunType::Laser);
    EXPECT_FLOAT_EQ(gun->laserOnceTime, 0.3f);
    ASSERT_NE(gun->bulletPrefab.get(), nullptr);
    // Compares addresses, so the gun must hold the very template object and not a copy of it.
    EXPECT_EQ(gun->bulletPrefab.get(), Template("Bullet/LaserRed"));
    Destroy(unit);
}
} // namespace

namespace
{
using namespace battletest;

// Laser guns on the open field: the laser tank's fixed beam, the sweeper's sweep and the hero's beam
// from tank 5's main gun.
class LaserGunWorld : public ShotWorld
{
protected:
    // A unit from its template at pos facing -z (toward the hero's start), in the enemy list.
    BaseActor* Place(const std::string& path, const Vector3& pos, float yaw = 180)
    {
        // Expects a valid template path, as the instance and its BaseActor are used without a
        // check.
        GameObject* go = Instantiate(Template(path));
        go->transform()->SetPosition(pos);
        go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
        auto* a = go->GetComponent<BaseActor>();
        // The unit does not come from the level's own layout, so it is put on the manager's enemy
        // list by hand.
        TankGameManager::Instance()->Enemy().emplace_back(a);
        return a;
    }

    // Null both when the gun has no bullet yet and when the bullet is not a laser, so callers
    // check it once for both.
    static Laser* BeamOf(BaseGun* gun) { return dynamic_cast<Laser*>(gun->LaserBullet()); }

    // The sweep point's yaw relative to its gun, in (-180, 180].
    static float SweepAngle(BaseGun* gun)
    {
        // The plain difference of two yaws can be a full turn off: 10 - 350 = -340, which the
        // second loop brings to 20.
        float a = gun->laserRoateTarget->eulerAngles().y - gun->transform()->eulerAngles().y;
        while (a > 180)
            a -= 360;
        while (a <= -180)
            a += 360;
        return a;
    }
};

TEST_F(LaserGunWorld, TheLaserTankFiresItsOwnBeamHoldsItsAimForAPeriodAndHurtsTheHeroOncePerShot)
{
    TankGameManager* m = LoadOpenField();
    Tank* hero = m->leader.get();
    // So much life that the hero outlasts the whole test, which needs him as a target.
    hero->_lifeVal = hero->LifeVal = 100000;
    BaseActor* tank = Place("Units/LaserTank", hero->transform()->position() + Vector3(0, 0, 4));
    tank->_lifeVal = 100000;
    Frame();
    // Set after the first frame, so that it replaces whatever life the unit's start wrote during
    // that frame.
    tank->LifeVal = 100000;
    BaseGun* gun = GunOf(tank);
    ASSERT_NE(gun, nullptr);
    Laser* beam = BeamOf(gun);
    ASSERT_NE(beam, nullptr) << "the beam is made at the gun's first frame";
    EXPECT_EQ(beam->transform()->parent(), gun->firePos.get()) << "kept under the muzzle";
    EXPECT_FLOAT_EQ(beam->lineRenderer->widthMultiplier(), 0.8f);

    int hits = 0;
    float life = hero->LifeVal;
    // Counts a drop since the last call as one hit, however large it is. It has to run on every
    // step, or two hits would melt into one.
    auto countHits = [&] {
        if (hero->LifeVal < life)
            ++hits;
        life = hero->LifeVal;
    };
    // The hits are counted inside the condition, so damage on the very step the beam appears is
    // not lost.
    ASSERT_TRUE(StepUntil([&] {
        countHits();
        return beam->Shown();
    }, 4)) << "the tank fires at the hero";
    EXPECT_TRUE(gun->IsFire()) << "the gun is held while its shot runs";
    EXPECT_EQ(beam->OwnerGun.get(), gun);
    EXPECT_FLOAT_EQ(beam->OnceTime, gun->laserOnceTime);
    EXPECT_FLOAT_EQ(beam->CheckHurtRate, gun->laserCheckHurtRate);
    Frame();
    countHits();
    Quaternion aim = gun->transform()->rotation();
    // The hero steps aside; the held gun does not follow it.
    hero->transform()->SetPosition(hero->transform()->position() + Vector3(1.5f, 0, 0));
    // The condition is never true, so this simply steps for 0.4 s while counting. That is longer
    // than the shot's 0.3 s, so the shot is over afterwards.
    StepUntil([&] {
        countHits();
        return false;
    }, 0.4f);
    // The hero moved 1.5 units sideways at a distance of 4, which would turn a following gun by
    // some 20 degrees.
    EXPECT_LT(Quaternion::Angle(gun->transform()->rotation(), aim), 0.01f);
    EXPECT_FALSE(beam->Shown()) << "a 0.3 s shot hides itself";
    EXPECT_EQ(hits, 1) << "one hit per shot";
    // Released after one fire period.
    ASSERT_TRUE(StepUntil([&] { return !gun->IsFire(); }, gun->fireRate + 0.1f));
}

TEST_F(LaserGunWorld, TheSweeperSweepsFromMinusThirtyToPlusThirtyAndTheNextShotBack)
{
    TankGameManager* m = LoadOpenField();
    Tank* hero = m->leader.get();
    hero->_lifeVal = hero->LifeVal = 100000;
    BaseActor* sweeper = Place("Units/LaserSweeper", hero->transform()->position() + Vector3(0, 0, 4));
    sweeper->_lifeVal = 100000;
    Frame();
    sweeper->LifeVal = 100000;
    BaseGun* gun = GunOf(sweeper);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->laserRoateTarget.get(), nullptr);
    Laser* beam = BeamOf(gun);
    ASSERT_NE(beam, nullptr);
    // The sweep point's angle at rest, from which the first sweep's start is measured.
    float base = SweepAngle(gun);
    for (int sweep = 0; sweep < 2; ++sweep)
    {
        SCOPED_TRACE(sweep);
        // Turns the second sweep into a mirror image, so the same checks serve both directions.
        float sign = sweep == 0 ? 1.0f : -1.0f;
        ASSERT_TRUE(StepUntil([&] { return gun->IsFire(); }, 6));
        float from = SweepAngle(gun);
        // Each sweep starts 30 degrees back from where the point last rested: from 0, the first
        // begins at -30 and turns toward +30.
        EXPECT_NEAR(from, base - sign * 30, 0.5f) << "starts half the sweep to one side";
        float last = from;
        bool monotonic = true;
        // The beam leaves along the gun and turns with the sweep point from there.
        auto yaw = [](const Transform* t) { return t->eulerAngles().y; };
        // Only the change of this difference is checked below, as the beam need not point exactly
        // where the sweep point does.
        float offset = yaw(beam->transform()) - yaw(gun->laserRoateTarget.get());
        float drift = 0;
        // The frame limit ends the loop even if the gun never lets go. The check after it then
        // fails instead of the test hanging.
        for (int i = 0; i < 300 && gun->IsFire(); ++i)
        {
            Frame();
            float a = SweepAngle(gun);
            monotonic = monotonic && sign * (a - last) >= -1e-3f;
            last = a;
            // The remainder folds the difference into half a turn either way, so a yaw passing
            // from 359.99 to 0 does not look like a jump of 360 degrees.
            if (beam->Shown())
                drift = std::max(drift, std::abs(std::remainder(
                                            yaw(beam->transform()) - yaw(gun->laserRoateTarget.get()) - offset, 360.0f)));
        }
        EXPECT_LT(drift, 0.01f);
        EXPECT_FALSE(gun->IsFire());
        EXPECT_TRUE(monotonic) << "turns one way only";
        // It ends once it points within about 11 degrees of the far side; the end hides the beam.
        float toGo = (from + sign * 60 - last) * 3.14159265f / 180;
        // The cosine of 11 degrees is about 0.982, just above the limit. It is the same for an
        // angle short of the far side or past it.
        EXPECT_GT(std::cos(toGo), 0.98f);
        // The cosine alone says where the sweep ended. This makes sure that more than 40 of the 60
        // degrees were really covered.
        EXPECT_GT(sign * (last - from), 40);
        EXPECT_FALSE(beam->Shown());
        // The second sweep sets out from where this one stopped, not from the first resting angle.
        base = last;
    }
}

TEST_F(LaserGunWorld, TankFivesHeroFiresTheHerosBeamThatRefractsToANeighbour)
{
    // Chosen before loading, since the leader and his gun are built while the battle loads.
    GameData::SetCurrTank(5);
    TankGameManager* m = LoadOpenField();
    Tank* hero = m->leader.get();
    ASSERT_NE(hero, nullptr);
    BaseGun* gun = GunOf(hero);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gunType, GunType::Laser);
    Laser* beam = BeamOf(gun);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(gun->bulletPrefab.get(), Template("Bullet/LaserHero"));
    EXPECT_EQ(hero->gameObject()->layer(), LayerMask::NameToLayer("Player")) << "trap beams reach the hero";
    Vector3 ahead = hero->transform()->position() + hero->transform()->forward() * 4;
    // The target stands 4 units straight ahead, and the neighbour is 2 units to its side, out of
    // the main beam's way but near enough for the refraction.
    BaseActor* struck = MakeFighter("Struck", ActorType::Emeny, ahead + Vector3(0, 0.5f, 0), 100000, false);
    BaseActor* neighbour = MakeFighter("Neighbour", ActorType::Emeny, ahead + Vector3(2, 0.5f, 0), 100000, false);
    float struckLife = struck->LifeVal, neighbourLife = neighbour->LifeVal;
    // The layout's units were its targets before the layout went away.
    gun->SetFightTarget(struck);
    ASSERT_TRUE(StepUntil([&] { return struck->LifeVal < struckLife; }, 3)) << "the hero's beam hits";
    EXPECT_TRUE(beam->IsHerosLaser());
    EXPECT_EQ(beam->lineRenderer->positionCount(), 3);
    // Read on the same step as the first hit, so the refracted damage has to come from the same
    // check as the direct one.
    EXPECT_LT(neighbour->LifeVal, neighbourLife) << "refracted to the nearest enemy beside";
    Frame();
}
} // namespace
