// Shots on arcs: the shell's gravity and clock, what its arc meets, the mine, the split bomb, tank
// 2's hopping shell and the hopping shot; and the guns that launch them.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/weapons/JumpBullet.h"
#include "battle/weapons/RocketBomb.h"
#include "battle/weapons/RocketMine.h"
#include "battle/weapons/SonMotherBomb.h"
#include "battle/weapons/Tank2JumpBullet.h"
#include "engine/render/MeshRenderer.h"
#include "shot_fixture.h"

namespace
{
using namespace battletest;

// Helpers shared by the arc tests, on top of the shot fixture: distances on the ground plane, a
// stopwatch for one flight and a mine ready to be sent.
class ArcWorld : public ShotWorld
{
protected:
    static Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

    // The seconds from launch until the shot is back in the pool.
    float FlightTime(BaseBullet* b, float limit = 10)
    {
        float t = 0;
        // Adds 0.02 s per call of the predicate, so the result is right only while StepUntil asks
        // once per 0.02 s step. The step in which the shot vanishes is counted too. A shot that
        // outlives the limit is not reported here; the caller's comparison has to catch it.
        StepUntil([&] {
            t += 0.02f;
            return !Live(b);
        }, limit);
        return t;
    }

    // A mine with its danger ring, as the templates carry it.
    RocketMine* Mine(const Vector3& pos, const Vector3& forward, float hurt, float radius, bool zone = true)
    {
        auto* m = MakeShot<RocketMine>("Mine", pos, forward, hurt, 10, "Hero", radius);
        // Without a zone the warningZone reference stays empty, which is the state the
        // never-arming mine is tested in.
        if (zone)
        {
            GameObject* ring = GameObject::Create("Zone", m->transform());
            ring->AddComponent<MeshFilter>();
            m->warningZone = Ref<MeshRenderer>(ring->AddComponent<MeshRenderer>());
        }
        // The fuse that the tests measure from arming to burst.
        m->warnningTime = 1.5f;
        return m;
    }
};

TEST_F(ArcWorld, TheArcFallsFasterForLongerOrFasterShotsWithinItsClamp)
{
    struct Case
    {
        float length, speed, gravity;
    };
    // The rows fit minus length times speed, held between -100 and -19.8. So 5 at 10 gives -50, 2
    // at 5 would give -10 and is held at -19.8, and 20 at 20 would give -400 and is held at -100.
    // A length of zero still falls at -19.8.
    for (const Case& c : {Case{2, 5, -19.8f}, Case{20, 20, -100}, Case{5, 10, -50}, Case{0, 20, -19.8f}})
        EXPECT_FLOAT_EQ(RocketBomb::ArcGravity(c.length, c.speed), c.gravity) << c.length << " at " << c.speed;

    // The arc's clock: flat shots (negative flyHeight) run at 0.3 to 1 of the game's, high ones at
    // 0.5 to 1. The flight lasts the arc's time over that factor.
    LoadOpenField();
    struct Flight
    {
        float speed, flyHeight, k;
    };
    // The first three rows sit on the bounds of the factor; the last, speed 4 with a high arc,
    // lies between them at 0.8.
    for (const Flight& f : {Flight{20, -0.6f, 1}, Flight{2, -0.6f, 0.3f}, Flight{2, 2, 0.5f}, Flight{4, 2, 0.8f}})
    {
        SCOPED_TRACE(testing::Message() << f.speed << " " << f.flyHeight);
        EXPECT_FLOAT_EQ(RocketBomb::ArcTimeFactor(f.speed, f.flyHeight), f.k);
        auto* b = MakeShot<RocketBomb>("Shell", {0, 0.6f, 0}, {0, 0, 1}, 10, f.speed);
        b->flyHeight = f.flyHeight;
        b->Send(Vector3(0, 0.6f, 6), true);
        ASSERT_NE(b->Arc(), nullptr);
        EXPECT_FLOAT_EQ(b->Gravity(), RocketBomb::ArcGravity(6, f.speed));
        // A factor below 1 stretches the flight: at 0.3 an arc of 1 s takes about 3.33 s. The
        // tolerance of 0.03 s leaves room for the 0.02 s step in which the end is noticed.
        float expected = b->Arc()->totalTime() / f.k;
        EXPECT_NEAR(FlightTime(b), expected, 0.03f);
    }
}

TEST_F(ArcWorld, AShellClearsALowUnitAndBurstsAtItsTargetButEndsOnATallWallBetween)
{
    LoadOpenField();
    struct Case
    {
        const char* name;
        float wallHeight;
        bool targetHurt;
    };
    for (const Case& c : {Case{"low unit between", 0, true}, Case{"tall wall between", 8, false}})
    {
        SCOPED_TRACE(c.name);
        BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 8}, 1000, false);
        BaseActor* low = MakeFighter("Low", ActorType::Emeny, {0, 0, 4}, 1000, false);
        // Centred at half its height so that it stands on the floor: 8 high means y from 0 to 8,
        // and z from 4.8 to 5.2. A height of 0 means no wall in this case.
        GameObject* wall = c.wallHeight > 0 ? Wall("Wall", {0, c.wallHeight / 2, 5}, {4, c.wallHeight, 0.4f}) : nullptr;
        Frame();
        auto* b = MakeShot<RocketBomb>("Shell", {0, 0.6f, 0}, {0, 0, 1}, 60, 10, "Hero", 1.5f);
        b->flyHeight = 2;
        // Aims with an offset of 3 upwards, to show that the arc still ends at the height of the
        // target's centre.
        b->Send(target, Vector3(0, 3, 0));
        EXPECT_NEAR(b->Arc()->m_end.y, target->CenterPosition().y, 1e-5f) << "the offset's height is dropped";
        ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 5));
        EXPECT_FLOAT_EQ(low->LifeVal, 1000) << "the arc passes over it";
        EXPECT_EQ(target->LifeVal < 1000, c.targetHurt);
        // One burst, at the target (z 8) or at the wall (z 5); the 0.8 allows for the sizes of the
        // bodies that touch.
        ASSERT_EQ(LiveExplosions().size(), 1u);
        EXPECT_NEAR(LiveExplosions()[0]->position().z, c.targetHurt ? 8 : 5, 0.8f);
        if (wall)
            Destroy(wall);
        // The units stay in the world, so they are moved off the line of fire before the next case
        // places new ones there. The second that follows lets the explosion end, because each case
        // expects exactly one live explosion.
        target->transform()->SetPosition({20, 0, 20});
        low->transform()->SetPosition({-20, 0, 20});
        Steps(1);
    }
}

TEST_F(ArcWorld, APooledShellKeepsItsArcAndItsMarkerGoesBackWithIt)
{
    LoadOpenField();
    GameObject* marker = GameObject::Create("Marker");
    marker->SetActive(false);
    auto* b = MakeShot<RocketBomb>("Shell", {0, 0.6f, 0}, {0, 0, 1}, 10, 10, "Hero", 1.5f);
    // The marker template is inactive; the shell shows its own copy where the arc will end, here x
    // 3 and z 4.
    b->fallPosWarnPrefab = Ref<GameObject>(marker);
    b->Send(Vector3(3, 0, 4), true);
    const ParabolaPath* arc = b->Arc();
    ASSERT_NE(b->Marker(), nullptr);
    EXPECT_NEAR(b->Marker()->position().x, 3, 1e-5f);
    EXPECT_NEAR(b->Marker()->position().z, 4, 1e-5f);
    // The splash radius is 1.5, so its width is 3.
    EXPECT_FLOAT_EQ(b->Marker()->localScale().x, 3) << "as wide as the splash";
    // Kept because the shell drops its own reference when it goes back to the pool, and the
    // returned marker still has to be examined.
    Transform* used = b->Marker();
    ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 5));
    EXPECT_FALSE(used->gameObject()->activeSelf()) << "the marker is back in the pool";
    EXPECT_EQ(b->Marker(), nullptr);
    // Taken again: the same arc object, renewed.
    b->gameObject()->SetActive(true);
    b->transform()->SetPosition({0, 0.6f, 0});
    b->Send(Vector3(-2, 0, 5), true);
    // Compares addresses: the second Send must refill the arc it already has, and the end point
    // below shows that the refill took place.
    EXPECT_EQ(b->Arc(), arc);
    EXPECT_NEAR(b->Arc()->m_end.x, -2, 1e-5f);
}

TEST_F(ArcWorld, AMineArmsInFlightOnAnEnemyAndBurstsItsFuseLaterWhereverTheEnemyWent)
{
    LoadOpenField();
    // The mine flies along z at height 1.5. Its own side's unit stands first on that line, at z
    // 1.5, and the enemy behind it at z 3, so arming near 3 proves that the first was ignored. The
    // bystander is beside the line, 1.5 from where the mine drops and so inside the radius of 2.5,
    // but out of the way of the flight.
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 1.5f, 3}, 1000, false);
    BaseActor* own = MakeFighter("Own", ActorType::HeroFollower, {0, 1.5f, 1.5f}, 1000, false);
    BaseActor* bystander = MakeFighter("Bystander", ActorType::Emeny, {1.5f, 0, 3}, 1000, false);
    Frame();
    RocketMine* m = Mine({0, 1.5f, 0}, {0, 0, 1}, 80, 2.5f);
    // The negative of the launch height, the same value the straight rocket launcher gives its
    // shells, which keeps the arc from rising above its start.
    m->flyHeight = -1.5f;
    m->Send(Vector3(0, 0, 12), true);
    EXPECT_FALSE(m->warningZone->gameObject()->activeSelf()) << "hidden in flight";
    float t = 0;
    ASSERT_TRUE(StepUntil([&] {
        t += 0.02f;
        return m->IsArmed();
    }, 3));
    EXPECT_NEAR(m->transform()->position().z, 3, 0.6f) << "armed on the enemy, not on its own side";
    EXPECT_FLOAT_EQ(own->LifeVal, 1000);
    EXPECT_FLOAT_EQ(enemy->LifeVal, 1000) << "no damage on contact";
    // The enemy drives off; the mine drops to the floor and bursts at the end of its fuse.
    enemy->transform()->SetPosition({0, 0, 20});
    // The clock keeps running from launch, so the fuse is measured as the difference from this
    // moment.
    float armed = t;
    ASSERT_TRUE(StepUntil([&] {
        t += 0.02f;
        return !Live(m);
    }, 3));
    EXPECT_NEAR(t - armed, 1.5f, 0.03f);
    ASSERT_EQ(LiveExplosions().size(), 1u);
    EXPECT_NEAR(LiveExplosions()[0]->position().y, 0, 0.05f) << "it settled on the floor";
    EXPECT_FLOAT_EQ(enemy->LifeVal, 1000) << "gone from the blast";
    EXPECT_LT(bystander->LifeVal, 1000);
}

TEST_F(ArcWorld, AMineArmsWhereItsArcEndsAndWithoutAZoneNeverArms)
{
    LoadOpenField();
    RocketMine* m = Mine({0, 0.6f, 0}, {0, 0, 1}, 10, 1);
    // No unit stands on the way, so the only thing left to arm the mine is the end of its arc at z
    // 5.
    m->Send(Vector3(0, 0, 5), true);
    ASSERT_TRUE(StepUntil([&] { return m->IsArmed(); }, 3));
    EXPECT_NEAR(Flat(m->transform()->position()).z, 5, 0.6f);
    // The ring pulses, growing from nothing to the splash's width (2 x 1) every 0.7 s.
    float smallest = 10, largest = 0;
    // Samples 40 steps of 0.02 s, 0.8 s in all: longer than one pulse of 0.7 s, so both the small
    // and the full ring are seen, and shorter than the fuse of 1.5 s, so the mine is still there.
    for (int i = 0; i < 40; ++i)
    {
        Steps(0.02f);
        float s = m->warningZone->transform()->localScale().x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
    }
    EXPECT_LT(smallest, 0.5f);
    EXPECT_GT(largest, 1.8f);
    EXPECT_LE(largest, 2.0f + 1e-4f);
    EXPECT_TRUE(StepUntil([&] { return !Live(m); }, 2));

    RocketMine* bare = Mine({0, 0.6f, 0}, {0, 0, 1}, 10, 1, false);
    bare->Send(Vector3(0, 0, 5), true);
    // Far longer than the flight and a fuse of 1.5 s together, so a mine that could arm would have
    // burst by now.
    Steps(5);
    EXPECT_TRUE(Live(bare)) << "lies there for ever";
    EXPECT_FALSE(bare->IsArmed());
}

TEST_F(ArcWorld, ASplitBombSendsFourChildrenOutWithAFifthOfItsDamageUnlessCleared)
{
    LoadOpenField();
    GameObject* child = GameObject::Create("Child");
    child->SetActive(false);
    child->SetLayer(LayerMask::NameToLayer("Bullet"));
    child->AddComponent<Rigidbody>()->SetIsKinematic(true);
    child->AddComponent<SphereCollider>()->SetIsTrigger(true);
    child->AddComponent<RocketBomb>();
    for (bool split : {true, false})
    {
        SCOPED_TRACE(split);
        auto* b = MakeShot<SonMotherBomb>("Mother", {0, 0.6f, 0}, {0, 0, 1}, 100, 10, "Hero", 2);
        b->sonBombPrefab = Ref<GameObject>(child);
        b->SetHasSonBomb(split);
        // Launched facing +z but sent towards +x. The children are expected around +x, so the
        // mother must have turned into her flight before she splits.
        b->Send(Vector3(4, 0.6f, 0), true);
        ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 5));
        Vector3 at = LiveExplosions().at(0)->position();
        std::vector<RocketBomb*> sons;
        // The name tells the children from the mother, and Live passes over bombs that are already
        // back in the pool.
        for (RocketBomb* r : FindObjectsOfType<RocketBomb>())
            if (r->gameObject()->name == "Child" && Live(r))
                sons.push_back(r);
        if (!split)
        {
            EXPECT_TRUE(sons.empty()) << "a plain burst";
            continue;
        }
        ASSERT_EQ(sons.size(), 4u);
        // Along the mother's facing (+x) turned by 0, 90, 180 and 270 degrees.
        std::vector<Vector3> ends;
        for (RocketBomb* s : sons)
        {
            // A fifth of the mother's values: damage 100 gives 20 and radius 2 gives 0.4. The tag
            // she spares is handed on, so the children spare the same side.
            EXPECT_FLOAT_EQ(s->HurtValue, 20);
            EXPECT_FLOAT_EQ(s->HurtRaidus, 0.4f);
            EXPECT_EQ(s->ExcludeTag, "Hero");
            EXPECT_TRUE(s->RandRotate());
            Vector3 d = s->Arc()->m_end - at;
            EXPECT_NEAR(d.magnitude(), 3.6f, 0.01f);
            ends.push_back(d);
        }
        // The order in which the children are made is left open, so each wanted direction is
        // searched for among all ends. Turning +x by 90 degrees gives -z here.
        for (Vector3 want : {Vector3(3.6f, 0, 0), Vector3(0, 0, -3.6f), Vector3(-3.6f, 0, 0), Vector3(0, 0, 3.6f)})
        {
            bool found = false;
            for (const Vector3& e : ends)
                found = found || Vector3::Distance(e, want) < 0.05f;
            EXPECT_TRUE(found) << want.x << " " << want.z;
        }
        // Lets the children land and their explosions end, so that the first explosion found in
        // the next case is the mother's own.
        Steps(3);
    }
}

TEST_F(ArcWorld, TankTwosShellHopsHalvingDistancesAlongItsLaunchDirection)
{
    LoadOpenField();
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 8}, 1000, false);
    // Out of the way of the hops: only where it stands counts.
    target->GetComponent<Collider>()->SetEnabled(false);
    Frame();
    struct Case
    {
        int jumpCount;
        std::vector<float> hops; // horizontal lengths of the arcs after the first
    };
    // The first arc covers the 8 to the target; each later hop is half the one before, so two
    // jumps add arcs of 4 and 2. With no jumps the list stays empty.
    for (const Case& c : {Case{0, {}}, Case{2, {4, 2}}})
    {
        SCOPED_TRACE(c.jumpCount);
        auto* b = MakeShot<Tank2JumpBullet>("Hop", {0, 0.6f, 0}, {0, 0, 1}, 10, 10);
        b->jumpCount = c.jumpCount;
        b->flyHeight = 1;
        b->Send(target, Vector3::zero());
        std::vector<float> hops;
        Vector3 lastStart = b->Arc()->m_start;
        Vector3 lastEnd = b->Arc()->m_end;
        ASSERT_TRUE(StepUntil([&] {
            // The arc object is reused for each hop, so a new hop shows as a changed start point.
            // Live is asked first so that lastEnd keeps the end of the last arc flown.
            if (Live(b) && Vector3::Distance(b->Arc()->m_start, lastStart) > 1e-4f)
            {
                lastStart = b->Arc()->m_start;
                lastEnd = b->Arc()->m_end;
                hops.push_back(Vector3::Distance(Flat(b->Arc()->m_start), Flat(b->Arc()->m_end)));
                EXPECT_NEAR(b->Arc()->m_start.y, 0, 1e-5f) << "each hop starts on the floor";
            }
            return !Live(b);
        }, 10));
        // Stops the test on a wrong count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(hops.size(), c.hops.size());
        for (size_t i = 0; i < hops.size(); ++i)
            EXPECT_NEAR(hops[i], c.hops[i], 0.1f) << i;
        // The first arc lands at the target; the shell trails its arc a little and bursts at the end
        // of the last one.
        ASSERT_EQ(LiveExplosions().size(), 1u);
        // Only without jumps is lastEnd still the end of the first arc; otherwise it belongs to
        // the last hop.
        if (c.jumpCount == 0)
        {
            EXPECT_NEAR(lastEnd.z, 8, 1e-4f);
        }
        EXPECT_LT(Vector3::Distance(LiveExplosions()[0]->position(), lastEnd), 1.0f);
        Steps(1);
    }
}

TEST_F(ArcWorld, AHoppingShotEndsOnlyAtAHopLandingAtItsRangeOrOnContact)
{
    LoadOpenField();
    // Far off, so the level stays on while no enemy is on the way.
    MakeFighter("Keeper", ActorType::Emeny, {-30, 0, -30}, 1000, false);
    const int enemyLayer = LayerMask::NameToLayer("Enemy");
    struct Case
    {
        const char* name;
        float maxDistance;
        bool enemyOnTheWay, wallOnTheWay;
        float endZ;
    };
    const Case cases[] = {
        {"range 5: three hops", 5, false, false, 6},
        {"range 4: two hops", 4, false, false, 4},
        {"a wall on the way is hopped over", 5, false, true, 6},
        {"an enemy on the way ends it", 9, true, false, 3},
    };
    // Hops of 2 land at 2, 4 and 6, and the shot ends at the first landing that reaches its range:
    // 5 is passed at 6, while 4 is met exactly. The enemy case has range 9 but ends at 3, on
    // contact.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseActor* enemy = c.enemyOnTheWay ? MakeFighter("Enemy", ActorType::Emeny, {0, 1, 3}, 1000, false) : nullptr;
        // Stands at z 3, under the crest of the second hop from 2 to 4, and is 1 high.
        GameObject* wall = c.wallOnTheWay ? Wall("Wall", {0, 0.5f, 3}, {3, 1, 0.4f}) : nullptr;
        Frame();
        auto* b = MakeShot<JumpBullet>("Hop", {0, 0.5f, 0}, {0, 0, 1}, 30, 10);
        b->attackLayer = enemyLayer;
        b->jumpDistance = 2;
        b->jumpHeight = 1;
        b->MaxDistance = c.maxDistance;
        // No target is given, so the shot hops along its launch direction, +z.
        b->Send(nullptr, Vector3::zero());
        ASSERT_TRUE(StepUntil([&] { return !Live(b); }, 10));
        ASSERT_EQ(LiveExplosions().size(), 1u);
        EXPECT_NEAR(LiveExplosions()[0]->position().z, c.endZ, 0.6f);
        if (enemy)
        {
            // One hit of 30 from 1000: contact must not hurt twice.
            EXPECT_FLOAT_EQ(enemy->LifeVal, 970);
            enemy->transform()->SetPosition({30, 0, 30});
        }
        if (wall)
            Destroy(wall);
        Steps(1);
    }
}
// Shells made as a template the guns take from the pool.
GameObject* ShellTemplate(const std::string& name, bool split = false)
{
    GameObject* go = GameObject::Create(name);
    // Inactive, so the template itself neither flies nor touches anything; the shots are copies of
    // it.
    go->SetActive(false);
    go->SetLayer(LayerMask::NameToLayer("Bullet"));
    go->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<SphereCollider>()->SetIsTrigger(true);
    if (split)
        go->AddComponent<SonMotherBomb>();
    else
        go->AddComponent<RocketBomb>();
    return go;
}

TEST_F(ArcWorld, TheRocketLauncherFiresFlatArcsAndTheShotgunSendsShellsToItsFullRange)
{
    LoadOpenField();
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 6}, 1000, false);
    BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
    Frame();
    BaseGun* gun = GunOf(shooter);
    gun->bulletPrefab = Ref<GameObject>(ShellTemplate("Rocket"));
    // No random spread, and below no rotation of the gun, so the end points can be compared with
    // exact directions from +z.
    gun->bulletRandOffset = 0;
    gun->SetFightTarget(target);
    gun->transform()->SetRotation(Quaternion::identity());

    // Straight rocket launcher: the apex no higher than the muzzle. A slow rocket runs its flat arc
    // at 0.3 of the game's clock.
    gun->gunType = GunType::StraightRocket;
    gun->bulletSpeed = 3;
    gun->hurtRadius = 1;
    gun->InstantFire(shooter);
    std::vector<RocketBomb*> shells = FindObjectsOfType<RocketBomb>();
    ASSERT_EQ(shells.size(), 1u);
    float muzzle = gun->transform()->position().y;
    // The launcher stores the muzzle height with its sign turned, which marks the arc as flat.
    EXPECT_FLOAT_EQ(shells[0]->flyHeight, -muzzle);
    float highest = 0;
    StepUntil([&] {
        highest = std::max(highest, shells[0]->transform()->position().y);
        return !Live(shells[0]);
    }, 3);
    EXPECT_LE(highest, muzzle + 1e-4f);
    EXPECT_FALSE(Live(shells[0]));
    EXPECT_LT(target->LifeVal, 1000);

    // Shotgun of rocket shells: each to the ground point at full range along its pellet's yaw.
    gun->gunType = GunType::Shotgun;
    // Three pellets over 90 degrees leave at yaws -45, 0 and 45.
    gun->bulletCount = 3;
    gun->sendAngle = 90;
    gun->SetRealAttackFar(5);
    gun->InstantFire(shooter);
    std::vector<Vector3> ends;
    // Just fired: their arcs' clocks have not started (the unit's own shots are older).
    for (RocketBomb* b : FindObjectsOfType<RocketBomb>())
        if (Live(b) && b->Arc()->time() == 0)
            ends.push_back(b->Arc()->m_end - gun->transform()->position());
    ASSERT_EQ(ends.size(), 3u);
    // At 45 degrees the range of 5 splits evenly between x and z: 5 / 1.414 is about 3.54.
    const float r = 5 / std::sqrt(2.0f);
    for (Vector3 want : {Vector3(-r, 0, r), Vector3(0, 0, 5), Vector3(r, 0, r)})
    {
        bool found = false;
        for (const Vector3& e : ends)
            found = found || Vector3::Distance(e, want) < 0.01f;
        EXPECT_TRUE(found) << want.x << " " << want.z;
    }
}

TEST_F(ArcWorld, TheLeadersGunsSplitTheirBombsOnlyWithTheSkill)
{
    TankGameManager* m = LoadOpenField();
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 2}, 1000, false);
    Frame();
    Tank* hero = m->leader.get();
    BaseGun* gun = hero->guns.at(0).get();
    gun->bulletPrefab = Ref<GameObject>(ShellTemplate("Split", true));
    gun->SetFightTarget(target);
    // The order matters: the shot with the skill goes back to the pool first, so the second pass
    // may be handed the same bomb with its flag still set and must find it cleared.
    for (bool skill : {true, false})
    {
        SCOPED_TRACE(skill);
        gun->SetSkillSonMother(skill);
        gun->InstantFire(hero);
        SonMotherBomb* shot = nullptr;
        for (SonMotherBomb* b : FindObjectsOfType<SonMotherBomb>())
            if (Live(b))
                shot = b;
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->HasSonBomb(), skill);
        // Returned at once, so that the search in the next pass meets no live bomb from this one.
        shot->BackToPool();
    }
}
} // namespace
