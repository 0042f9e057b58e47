// Guns: when shots are decided, warnings, ranges, fans, bursts, the hero's paired shots, and a whole
// fight that the hero wins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "fight_fixture.h"

namespace
{
using namespace battletest;

// Watches guns from the outside: a fall in the tick count marks a decision, and a newly active
// bullet naming the gun as its owner marks a shot. The two differ, as a warned shot leaves a frame
// after it was decided.
class GunWorld : public FightWorld
{
protected:
    // The tests add this up once per Frame() call to get their times, so it must agree with the
    // step a frame advances the game by.
    static constexpr float kDt = 1.0f / 60.0f;

    // Frame times at which the gun decided a shot (its count falls back to zero).
    std::vector<float> DecisionTimes(BaseGun* gun, float seconds, float* acquiredAt)
    {
        std::vector<float> times;
        // Starting from the gun's present count keeps a gun that is already part way through its
        // period from showing a false decision in the first frame.
        float t = 0, last = gun->FireTickTime();
        *acquiredAt = -1;
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
        {
            Frame();
            t += kDt;
            // Only the first acquisition is kept, so a later change of target does not move it. It
            // stays at -1 if no target was ever found, which the caller must check before using
            // the difference.
            if (*acquiredAt < 0 && gun->FightTarget())
                *acquiredAt = t;
            // The count grows between shots and drops when one is decided, so any fall is recorded
            // with the time of the frame that showed it.
            if (gun->FireTickTime() < last)
                times.push_back(t);
            last = gun->FireTickTime();
        }
        return times;
    }

    // A warning disc under the gun, as the enemy templates carry it.
    static MeshRenderer* AddZone(BaseGun* gun)
    {
        GameObject* zone = CreatePrimitive(PrimitiveType::Quad, "Zone", gun->transform());
        // A turn of 90 degrees about X lays the quad flat on the ground. Being a child of the gun,
        // it also takes on the gun's turn.
        zone->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
        auto* r = zone->GetComponent<MeshRenderer>();
        gun->warningZone = Ref<MeshRenderer>(r);
        return r;
    }

    // Counts the shots of one gun: its projectiles taken from the pool since the last call (the
    // search finds active objects only; a copy not found has gone back).
    struct ShotCounter
    {
        BaseGun* gun;
        // The bullets seen by the last call. Only their addresses are compared, so a bullet that
        // goes back and is fired again between two calls would not count as new. Calling Count()
        // every frame keeps that gap small.
        std::set<BaseBullet*> active;
        int Count()
        {
            std::set<BaseBullet*> now;
            // The owner check keeps two guns firing the same shell apart, such as a main gun and
            // its child.
            for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
                if (b->gameObject()->activeInHierarchy() && b->OwnerGun.get() == gun)
                    now.insert(b);
            int fresh = 0;
            for (BaseBullet* b : now)
                fresh += !active.count(b);
            // The set is replaced, not added to: a bullet that has gone back to the pool drops
            // out, and counts again when it is reused.
            active = std::move(now);
            return fresh;
        }
    };
};

// With decisions near 0.25, 1.27, 2.28 and 3.3 s after acquisition, 4.5 s leaves room for the four
// shots asked for. The target's 100000 life keeps it alive throughout, so the gun never has to
// search again.
TEST_F(GunWorld, TheFirstShotComesAQuarterSecondAfterAcquisitionThenStrictlyMoreThanAPeriodApart)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 4}, 100000, false);
    float acquired = 0;
    std::vector<float> shots = DecisionTimes(GunOf(shooter), 4.5f, &acquired);
    ASSERT_GT(acquired, 0);
    ASSERT_GE(shots.size(), 4u);
    // Both times are known only to the frame, hence the margin of one and a half frames, 0.025 s.
    EXPECT_NEAR(shots[0] - acquired, 0.25f, 1.5f * kDt);
    for (size_t i = 1; i < shots.size(); ++i)
    {
        // The lower bound is strict and has no margin: the count must pass the period, not just
        // reach it. The upper bound allows for the frames by which it overshoots, up to about
        // 1.042 s.
        EXPECT_GT(shots[i] - shots[i - 1], 1.0f);
        EXPECT_LT(shots[i] - shots[i - 1], 1.0f + 2.5f * kDt);
    }
    EXPECT_LT(target->LifeVal, 100000) << "the shells hit";
}

TEST_F(GunWorld, AWarnedEnemyShotComesJustAfterItsWarningAndMovingCancelsIt)
{
    LoadOpenField();
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 0, 0}, 100000, true);
    BaseGun* gun = GunOf(enemy);
    MeshRenderer* zone = AddZone(gun);
    // A child gun under the main gun: fired by its own decision and again by the main gun's shot.
    GameObject* c = GameObject::Create("Child", gun->transform());
    auto* child = c->AddComponent<BaseGun>();
    child->bulletPrefab = Ref<GameObject>(Template("Bullet/Shell"));
    gun->gunType = GunType::MainGun;
    gun->childGuns.emplace_back(child);
    // The unit lists only the main gun. The child is reached through childGuns and through its own
    // component, which gives the two ways it fires below.
    enemy->guns.assign(1, Ref<BaseGun>(gun));
    MakeFighter("Target", ActorType::HeroFollower, {0, 0, 4}, 100000, false);
    Frame();
    EXPECT_FALSE(zone->gameObject()->activeSelf()) << "hidden until a warning";

    ShotCounter mainShots{gun, {}}, childShots{child, {}};
    float t = 0, warnedAt = -1;
    int mainCount = 0, childCount = 0;
    bool warning = false;
    // Runs one frame and adds up what happened in it. warnedAt is set only on the frame a warning
    // begins, because the state of the frame before is compared first and overwritten afterwards.
    auto step = [&] {
        Frame();
        t += kDt;
        if (gun->IsWarning() && !warning)
            warnedAt = t;
        warning = gun->IsWarning();
        mainCount += mainShots.Count();
        childCount += childShots.Count();
    };
    float decidedAt = -1;
    // Stops on the very frame the shot is decided, so that the frame after it can be checked by
    // itself. The limit of 150 frames is 2.5 s, enough for the first delay and a full warning.
    for (int i = 0; i < 150 && decidedAt < 0; ++i)
    {
        step();
        if (warning)
        {
            EXPECT_TRUE(zone->gameObject()->activeSelf()) << "the zone shows through the warning";
        }
        if (gun->IsWarningFire())
            decidedAt = t;
    }
    ASSERT_GT(warnedAt, 0) << "the warning showed";
    ASSERT_GT(decidedAt, 0) << "the shot was decided";
    EXPECT_GT(decidedAt - warnedAt, 1.0f);
    EXPECT_LT(decidedAt - warnedAt, 1.0f + 2.5f * kDt);
    // Even on the frame of the decision no shell is out yet. It leaves on the next step, which
    // also clears IsWarningFire().
    EXPECT_EQ(mainCount, 0) << "nothing left during the warning";
    step();
    EXPECT_EQ(mainCount, 1);
    EXPECT_EQ(childCount, 2);
    EXPECT_FALSE(gun->IsWarningFire());

    // The next warning (its period has passed during this one): the unit starts moving in one of
    // its frames.
    for (int i = 0; i < 20; ++i)
        step();
    ASSERT_TRUE(gun->IsWarning());
    // step() overwrites warnedAt when a new warning begins, so the old start is kept both to
    // notice the next one and to measure from it.
    float cancelledStart = warnedAt;
    // The flag alone makes the unit count as moving. Its position does not change, so the target
    // stays in range and cannot be the reason the warning ends.
    enemy->IsStopped = false;
    step();
    EXPECT_FALSE(gun->IsWarning());
    EXPECT_FALSE(zone->gameObject()->activeSelf()) << "moving cancelled the warning";
    enemy->IsStopped = true;
    // Drops the shell counted earlier, so that only one fired by the cancelled warning could show
    // up here.
    mainCount = 0;
    for (int i = 0; i < 150 && warnedAt == cancelledStart; ++i)
        step();
    EXPECT_EQ(mainCount, 0) << "the cancelled warning fires nothing";
    // The period runs from the start of the cancelled warning and not from the moment it was
    // cancelled: the next one begins about 1 s after the old one began, within 2.5 frames.
    EXPECT_NEAR(warnedAt - cancelledStart, 1.0f, 2.5f * kDt) << "a full period after the cancelled one began";
}

// A gun sizes and fades its zone every frame and skips writing what the zone already holds: a
// value changed by anything else since must be written again on the next frame.
TEST_F(GunWorld, AZoneWrittenByAnythingElseIsSizedAndFadedAgainOnTheNextFrame)
{
    LoadOpenField();
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, {0, 0, 0}, 100000, true);
    BaseGun* gun = GunOf(enemy);
    MeshRenderer* zone = AddZone(gun);
    gun->warngBlingTime = 0.2f;
    // Lets the gun write its own values into the zone first. What is read next is therefore the
    // gun's work and serves as the expected result for each case.
    Frames(3);
    Material* m = zone->material();
    const float radius = m->GetFloat(ShaderProps::RadiusIn());
    const Vector4 color = m->GetVector(ShaderProps::Color());
    const Vector3 scale = zone->transform()->localScale();
    // With a radius of 0 the first case, which triples it, would change nothing and pass without
    // testing anything.
    ASSERT_GT(radius, 0);
    ASSERT_EQ(color.w, 1) << "no blink before a warning";
    struct Case
    {
        const char* what;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"its inner radius", [&] { m->SetFloat(ShaderProps::RadiusIn(), radius * 3); }},
        {"its colour's alpha", [&] { m->SetVector(ShaderProps::Color(), Vector4(color.x, color.y, color.z, 0.25f)); }},
        {"both, through the name", [&] {
             m->SetFloat("_RadiusIn", 0.4f);
             m->SetColor(Color(1, 1, 1, 0));
         }},
        {"its scale", [&] { zone->transform()->SetLocalScale(scale * 0.5f); }},
    };
    for (const Case& c : cases)
    {
        // The frame before the change lets the gun settle on values it would skip writing. Only
        // one frame follows the change, so a repair that came later would fail.
        Frame();
        c.apply();
        Frame();
        // Compared exactly, since the gun works out the same numbers from the same inputs and no
        // rounding margin is needed.
        EXPECT_EQ(m->GetFloat(ShaderProps::RadiusIn()), radius) << c.what;
        EXPECT_EQ(m->GetVector(ShaderProps::Color()).w, 1) << c.what;
        EXPECT_EQ(zone->transform()->localScale(), scale) << c.what;
    }
}

// Finding a target measures along the ground, while shooting measures between the centres. In the
// raised case the ground distance is 7.9, within 8, but the centres are sqrt(7.9 * 7.9 + 2 * 2),
// about 8.15, apart: the target is held and never shot at.
TEST_F(GunWorld, ATargetJustInsideTheGroundRangeStaysButTheShotNeedsTheCentresInRange)
{
    struct Case
    {
        const char* name;
        float ground, height;
        bool targeted, shoots;
    };
    // A range of 10 is 8 after the battle scale; the gun's centre is the unit's, at height 0.
    const Case cases[] = {
        {"inside", 7.9f, 0, true, true},
        {"inside on the ground, raised beyond the range", 7.9f, 2, true, false},
        {"outside", 8.1f, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadOpenField();
        BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
        BaseGun* gun = GunOf(shooter);
        gun->SetAttackFar(10);
        // Puts the gun at the unit's own centre, so that a mounting height does not add to the
        // distances in the table.
        gun->transform()->SetLocalPosition(Vector3::zero());
        BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, c.height, c.ground}, 100000, false);
        ShotCounter shots{gun, {}};
        // Ten frames are 0.17 s, shorter than the quarter second before a first shot, so the
        // counting below starts before a shell can leave.
        Frames(10);
        bool everTargeted = false, lost = false;
        int count = 0;
        for (int i = 0; i < 150; ++i)
        {
            Frame();
            count += shots.Count();
            everTargeted |= gun->FightTarget() == target;
            // A loss counts only after the target was found once. The line above must therefore
            // come first, or the frame of the acquisition would not be covered.
            lost |= everTargeted && gun->FightTarget() != target;
        }
        EXPECT_FLOAT_EQ(gun->RealAttackFar(), 8);
        EXPECT_EQ(everTargeted, c.targeted);
        EXPECT_FALSE(lost) << "once found it stays the target";
        EXPECT_EQ(count > 0, c.shoots) << count;
    }
}

TEST_F(GunWorld, TheHeroWithFireTwiceShootsPairsAtSevenTenthsWhateverItsBurst)
{
    TankGameManager* m = LoadOpenField();
    SkillModel& skills = SkillModel::GetInstance();
    skills.AllSkills()[15].currTimes = 1;
    ASSERT_TRUE(skills.IsFireTwice());
    Tank* hero = m->leader.get();
    BaseGun* gun = hero->guns[0].get();
    // A burst of three is set on purpose: the hero's pair has to replace it, so three shots here
    // would mean that the burst won.
    gun->continuousFire = 3;
    gun->bulletRandOffset = 0;
    gun->fireRate = 1000; // no shot of its own meanwhile
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, hero->transform()->position() + Vector3(0, 0, 4), 100000, false);
    Frame();
    // Set by hand right before Fire(), so the shot does not depend on the gun's own search for a
    // target.
    gun->SetFightTarget(target);
    ShotCounter shots{gun, {}};
    gun->Fire(hero, false);
    std::vector<float> at;
    std::vector<float> hurt;
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        if (int n = shots.Count(); n > 0)
            for (int k = 0; k < n; ++k)
                at.push_back((i + 1) * kDt);
        // Each live bullet is read again every frame, so one shot gives many entries. That does no
        // harm, as every entry has to equal the same value.
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
            if (b->OwnerGun.get() == gun && b->gameObject()->activeInHierarchy())
                hurt.push_back(b->HurtValue);
    }
    ASSERT_EQ(at.size(), 2u) << "a pair, not a burst";
    EXPECT_NEAR(at[1] - at[0], gun->continuousTime / skills.FireSpeedAdd(), 1.5f * kDt);
    ASSERT_FALSE(hurt.empty());
    // Each shot of the pair carries seven tenths of the attack, times the skills' factor: an
    // attack of 10 with a factor of 1 would give 7.
    for (float h : hurt)
        EXPECT_FLOAT_EQ(h, gun->attackVal * 0.7f * skills.AttackAdd());
}

TEST_F(GunWorld, ADelayedFanShotWhoseTargetDiedIsDropped)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::HeroFollower, {0, 0, 0}, 100, true);
    BaseActor* target = MakeFighter("Target", ActorType::Emeny, {0, 0, 6}, 1000, false);
    Frame();
    BaseGun* gun = GunOf(shooter);
    gun->gunType = GunType::Shotgun;
    gun->bulletCount = 5;
    gun->sendDelay = 0.1f;
    gun->fireRate = 1000; // no shot of its own meanwhile
    gun->SetFightTarget(target);
    ShotCounter shots{gun, {}};
    // A live target: all five pellets, one every 0.1 s.
    gun->InstantFire(shooter);
    int all = 0;
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        all += shots.Count();
    }
    EXPECT_EQ(all, 5);

    // The target dies after the second pellet: the other three never leave.
    gun->InstantFire(shooter);
    int before = 0;
    // Nine frames are 0.15 s, between the second pellet at about 0.1 s and the third at about 0.2
    // s, so exactly two have left when the target dies.
    for (int i = 0; i < 9; ++i)
    {
        Frame();
        before += shots.Count();
    }
    EXPECT_EQ(before, 2);
    // Kills the target directly and not by a hit, which fixes the moment between two pellets.
    target->PlayDead();
    int after = 0;
    // Forty frames are 0.67 s, well past the time the last three pellets would have left had they
    // still been waiting.
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        after += shots.Count();
    }
    EXPECT_EQ(after, 0);
}

TEST_F(GunWorld, AShotgunFansItsPelletsEvenlyAcrossItsAngle)
{
    struct Case
    {
        int count;
        float angle;
        std::vector<float> yaws;
    };
    // The fan starts at minus half the angle and steps by the angle over the count less one: five
    // pellets over 60 degrees start at -30 and go up by 60 / 4 = 15.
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
        // With the gun facing straight ahead, a pellet's world yaw is its angle within the fan.
        gun->transform()->SetRotation(Quaternion::identity());
        gun->InstantFire(shooter);
        std::vector<float> yaws;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        {
            float y = b->transform()->eulerAngles().y;
            // Angles read back from 0 to 360, so the left half of the fan has to be folded: 330
            // becomes -30.
            yaws.push_back(y > 180 ? y - 360 : y);
            // The search takes every active bullet whoever fired it, so this case's pellets must
            // be gone before the next case counts its own.
            b->BackToPool();
        }
        std::sort(yaws.begin(), yaws.end());
        ASSERT_EQ(yaws.size(), c.yaws.size());
        for (size_t i = 0; i < yaws.size(); ++i)
            EXPECT_NEAR(yaws[i], c.yaws[i], 0.01f);
        // The field is loaded once for all cases, so the old pair is hidden to keep it from
        // standing among the next one's units.
        shooter->Hide();
        target->Hide();
    }
}

TEST_F(GunWorld, AShotgunsWarningZonesLieAlongItsPelletsKeepTheirTiltAndFollowItsTurn)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::Emeny, {0, 0, 0}, 100, true);
    shooter->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    BaseGun* gun = GunOf(shooter);
    // Tilted short of flat, so the zones' pitch and yaw read back apart.
    AddZone(gun)->transform()->SetLocalRotation(Quaternion::Euler(60, 0, 0));
    gun->gunType = GunType::Shotgun;
    gun->bulletCount = 3;
    gun->sendAngle = 40;
    gun->warningAutoHide = false; // always shown, turned every frame
    // Otherwise the gun could turn itself away from the yaw the test sets, and the expected angles
    // would no longer hold.
    gun->canRotate = false;
    Frame();
    ASSERT_EQ(gun->ShotGunWarnZones().size(), 3u);
    for (float gunYaw : {10.0f, -50.0f})
    {
        SCOPED_TRACE(gunYaw);
        gun->transform()->SetLocalRotation(Quaternion::Euler(0, gunYaw, 0));
        Frame();
        const float fan[] = {-20, 0, 20};
        for (size_t i = 0; i < 3; ++i)
        {
            MeshRenderer* z = gun->ShotGunWarnZones()[i].get();
            ASSERT_TRUE(z && z->gameObject()->activeSelf());
            Vector3 e = z->transform()->eulerAngles();
            // Unit, gun and fan yaws add up: 30 + 10 - 20 = 20 for the first zone of the first
            // turn, and 30 - 50 - 20 = -40 for that of the second.
            float want = 30 + gunYaw + fan[i];
            // The remainder brings the difference into -180 to 180, so a zone read back as 320
            // matches a wanted -40.
            float dy = std::remainder(e.y - want, 360.0f);
            EXPECT_NEAR(dy, 0, 0.01f) << "zone " << i;
            EXPECT_NEAR(e.x, 60, 0.01f) << "zone " << i << " keeps its tilt";
        }
    }
}

// A still gun turns its zones from the same values each frame; a zone tilted anew or a gun rolled
// (its yaw kept) must be turned from what it is now, not from what it was.
TEST_F(GunWorld, AShotgunsWarningZonesFollowANewTiltAndARolledGunWhileItsYawStays)
{
    LoadOpenField();
    BaseActor* shooter = MakeFighter("Shooter", ActorType::Emeny, {0, 0, 0}, 100, true);
    BaseGun* gun = GunOf(shooter);
    AddZone(gun)->transform()->SetLocalRotation(Quaternion::Euler(60, 0, 0));
    gun->gunType = GunType::Shotgun;
    gun->bulletCount = 3;
    gun->sendAngle = 40;
    gun->warningAutoHide = false;
    gun->canRotate = false;
    gun->transform()->SetLocalRotation(Quaternion::Euler(0, 25, 0));
    Frame();
    // The second frame repeats the first with nothing changed, so the gun has reached the state of
    // a still gun before anything is altered.
    Frame();
    ASSERT_EQ(gun->ShotGunWarnZones().size(), 3u);
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"zones tilted to 45", [&] {
             for (auto& z : gun->ShotGunWarnZones())
             {
                 Vector3 e = z->transform()->eulerAngles();
                 // Only the pitch is changed. Yaw and roll are put back as read, so the zone still
                 // lies along its pellet.
                 z->transform()->SetRotation(Quaternion::Euler(45, e.y, e.z));
             }
         }},
        {"gun rolled 15", [&] { gun->transform()->SetLocalRotation(Quaternion::Euler(0, 25, 15)); }},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        const float yaw = gun->transform()->eulerAngles().y;
        c.apply();
        // Checks the case itself: if the change also turned the gun, the zones would be turned for
        // that reason and the case would prove nothing.
        ASSERT_NEAR(std::remainder(gun->transform()->eulerAngles().y - yaw, 360.0f), 0, 0.01f) << "the yaw stays";
        // Taken after the change and before the frame, so the new tilt or roll is what must be
        // kept, not the one from before the change.
        std::vector<Vector3> before;
        for (auto& z : gun->ShotGunWarnZones())
            before.push_back(z->transform()->eulerAngles());
        Frame();
        const float fan[] = {-20, 0, 20};
        for (size_t i = 0; i < 3; ++i)
        {
            Vector3 e = gun->ShotGunWarnZones()[i]->transform()->eulerAngles();
            EXPECT_NEAR(std::remainder(e.y - (yaw + fan[i]), 360.0f), 0, 0.01f) << "zone " << i;
            EXPECT_NEAR(std::remainder(e.x - before[i].x, 360.0f), 0, 0.01f) << "zone " << i << " keeps its tilt";
            EXPECT_NEAR(std::remainder(e.z - before[i].z, 360.0f), 0, 0.01f) << "zone " << i << " keeps its roll";
        }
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
        // A shot shows as a rise in the number of live bullets. Since seen follows the number down
        // as well, a bullet that has landed does not hide a later shot.
        if (n > seen)
        {
            shotAt.push_back((i + 1) * kDt);
            // Read on the same frame as the shot, to show that the turn passes on with the third
            // shot and not a frame or more later.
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

// Three enemies with 30 life need three hits of 10 each. The ninth shot cannot come before 0.25 +
// 8 * 1 = 8.25 s, so at 8.2 s the level must still be open, while 9.7 s leaves time for the frames
// of overshoot and the flight.
TEST_F(GunWorld, AStandingHeroBeatsThreeEnemiesInTheTimeItsValuesGive)
{
    TankGameManager* m = LoadOpenField();
    Tank* hero = m->leader.get();
    BaseGun* gun = hero->guns[0].get();
    gun->attackVal = 10;
    gun->fireRate = 1;
    // Critical hits and random spread would change the number of shots needed, so both are
    // switched off.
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
    // The name picks out the units made here, so any other unit in the list is not judged.
    for (auto& e : m->Enemy())
        if (BaseActor* a = e.get(); a && a->gameObject()->name == "Enemy")
        {
            EXPECT_TRUE(a->IsDead);
        }
}
} // namespace
