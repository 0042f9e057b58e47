// The hero's companions and the paratroopers: the drone's values from its level row, its
// immunity, turning and pause; the paratroopers' descent and safe landing; the support plane's
// flight past the door, the door-less fallback and its flight after the level.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "battle/popups/TankPausePopCtr.h"
#include "battle/units/Drone.h"
#include "battle/units/Paratroops.h"
#include "battle/units/Plane.h"
#include "core/data/models/DroneModel.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "stepped_field_fixture.h"

namespace
{
using namespace battletest;

// Builds on the stepped field: LoadWithDrone saves the choice of drone and then loads the level
// with it, ShotsOf tells whose projectiles are in flight, and Dummy supplies a passive target that
// also keeps the level from being won.
class CompanionWorld : public SteppedFieldWorld
{
protected:
    // The open field with the saved drone at that upgrade level beside the hero.
    Drone* LoadWithDrone(int id, int lv)
    {
        // The choice and the level are saved before the load, because the drone is created from
        // them while the field loads.
        GameData::SetCurrDrone(id);
        GameData::SaveDroneUsedLevel(id, lv);
        TankGameManager* m = LoadOpenField();
        // Null if the level has no drone or one of another type, which is why the callers assert
        // on the result first.
        return dynamic_cast<Drone*>(m->FollowDrone());
    }

    // Live projectiles fired by that unit's guns.
    static std::set<BaseBullet*> ShotsOf(BaseActor* owner)
    {
        // Inactive bullets are left out, so the set holds only what is in flight at this moment.
        // To count shots over time a caller has to collect the sets itself.
        std::set<BaseBullet*> out;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
            if (b->gameObject()->activeInHierarchy() && b->OwnerActor.get() == owner->gameObject())
                out.insert(b);
        return out;
    }

    // An enemy that only stands and soaks up shots, far enough to keep the level going.
    BaseActor* Dummy(const Vector3& pos) { return MakeFighter("Dummy", ActorType::Emeny, pos, 1e6f, false); }
};

// ---------------------------------------------------------------------------------------------
// Drone

TEST_F(CompanionWorld, TheTemplatesKeepTheRulesTheBattleReliesOn)
{
    for (int id = 1; id <= 4; ++id)
    {
        SCOPED_TRACE(id);
        GameObject* tpl = Template(DroneModel::GetDronePrefabPath(id));
        ASSERT_NE(tpl, nullptr);
        auto* d = tpl->GetComponent<Drone>();
        ASSERT_NE(d, nullptr);
        // Tagged as the hero's side, so its guns search the enemy list; never a target itself.
        EXPECT_EQ(tpl->tag(), "Hero");
        // Two separate guards against hits: the flag on the unit, and a layer that does not
        // collide with bullets.
        EXPECT_FALSE(d->beAttacked);
        EXPECT_FALSE(LayerMask::Collides(tpl->layer(), LayerMask::NameToLayer("Bullet")));
        ASSERT_NE(tpl->GetComponent<Collider>(), nullptr);
        EXPECT_GE(tpl->GetComponentsInChildren<BaseGun>(true).size(), 1u);
        EXPECT_LE(tpl->GetComponentsInChildren<BaseGun>(true).size(), 2u);
    }
    GameObject* plane = Template("Skill/Plane01");
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->GetComponent<Plane>(), nullptr);
    EXPECT_FALSE(plane->GetComponent<Plane>()->beAttacked);
    EXPECT_NE(plane->tag(), "Enemy");
    auto planeGuns = plane->GetComponentsInChildren<BaseGun>(true);
    ASSERT_EQ(planeGuns.size(), 2u);
    for (BaseGun* g : planeGuns)
        EXPECT_EQ(g->bulletPrefab->name, "Shell");
    auto* audio = plane->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    // Looping and playing on awake together mean that the engine sound starts with the plane and
    // lasts as long as it does.
    EXPECT_TRUE(audio->loop());
    EXPECT_TRUE(audio->playOnAwake());

    GameObject* trooper = Template("Units/Paratrooper");
    ASSERT_NE(trooper, nullptr);
    auto* p = trooper->GetComponent<Paratroops>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(trooper->tag(), "Enemy");
    ASSERT_TRUE(p->parachute);
    EXPECT_EQ(p->parachute->name, "parachute");
    ASSERT_TRUE(p->animCtr);
    // States are looked up by name, so a renamed one would go unnoticed until the animation is
    // asked for.
    for (const char* state : {"idle02", "idle03", "idle", "fire", "dead"})
        EXPECT_TRUE(p->animCtr->HasState(0, state)) << state;
}

// The attack is the row's value times one plus the skill, 40 * 1.2 = 48, while range and fire rate
// ignore the skill. Each case prepares its data before loading, as the guns take their values
// during the load.
TEST_F(CompanionWorld, TheDronesGunsTakeTheirLevelRowTimesTheDroneAttackSkill)
{
    struct Case
    {
        const char* name;
        int drone, lv;
        float droneAttackSkill;
        float attack, far, fireRate;
    };
    const Case cases[] = {
        {"level 3 with attack 40, no skill", 1, 3, 0, 40, 6.4f, 0.74f},
        {"level 3 with attack 40 and +20 %", 1, 3, 0.2f, 48, 6.4f, 0.74f},
        {"two guns both take the row", 3, 5, 0, 60, 6.8f, 0.68f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the row and skill edits of the previous case, which would otherwise carry over
        // into this one.
        ResetModels();
        DroneModel::ResetInstance();
        // Only drone 1 has its attack overwritten; the drone 3 case relies on the 60 in its own
        // level 5 row.
        if (c.drone == 1)
            DroneModel::GetInstance().GetDroneLevelVO(1, 3)->attack = 40;
        Skill(SkillModel::DRONE_ATTACK_ID - 1).value = c.droneAttackSkill;
        Drone* drone = LoadWithDrone(c.drone, c.lv);
        ASSERT_NE(drone, nullptr);
        EXPECT_EQ(drone->FollowTarget(), TankGameManager::Instance()->leader.get());
        ASSERT_NE(drone->CurrLevel(), nullptr);
        EXPECT_EQ(drone->CurrLevel()->level, c.lv);
        ASSERT_EQ(drone->guns.size(), c.drone == 3 ? 2u : 1u);
        for (auto& g : drone->guns)
        {
            EXPECT_FLOAT_EQ(g->attackVal, c.attack);
            // The gun's own set-up scales the range as every gun's.
            EXPECT_FLOAT_EQ(g->AttackFar(), c.far * 0.8f);
            // Taken from the row as it stands, unlike the range, where 6.4 becomes 5.12 and 6.8
            // becomes 5.44.
            EXPECT_FLOAT_EQ(g->fireRate, c.fireRate);
        }
    }

    // What it fires: a hit on a unit without defence costs exactly that attack.
    ResetModels();
    DroneModel::ResetInstance();
    DroneLevelVO* row = DroneModel::GetInstance().GetDroneLevelVO(1, 3);
    row->attack = 40;
    // A critical hit would cost something other than the plain 48.
    row->criticalChance = 0;
    Skill(SkillModel::DRONE_ATTACK_ID - 1).value = 0.2f;
    Drone* drone = LoadWithDrone(1, 3);
    Tank* hero = TankGameManager::Instance()->leader.get();
    // With the hero's guns off, the drone is the only one left to hurt the target.
    for (auto& g : hero->guns)
        g->SetEnabled(false);
    BaseActor* target = Dummy(hero->transform()->position() + Vector3(0, 0, 3));
    // Stops at the first step that costs life, so the difference is that of the first hit; 400
    // steps bound the wait. At a life of 1e6 a float still holds whole numbers exactly, so
    // subtracting 48 loses nothing.
    for (int i = 0; i < 400 && target->LifeVal == target->InitLife(); ++i)
        Step();
    EXPECT_FLOAT_EQ(target->InitLife() - target->LifeVal, 48);
    EXPECT_NE(drone, nullptr);
}

// A drone id without rows must log an error and leave the guns as they were, rather than clear or
// zero their values.
TEST_F(CompanionWorld, ADroneWithoutALevelRowKeepsItsTemplateGuns)
{
    Drone* drone = LoadWithDrone(1, 1);
    ASSERT_NE(drone, nullptr);
    float attack = drone->guns[0]->attackVal;
    // Must exist before the call whose message it is to catch.
    LogCapture log;
    // Clears the row set by the load, so that the null checked below cannot be confused with a row
    // left over from it.
    drone->SetCurrLevel(nullptr);
    drone->InitValByConfig(77, 1);
    EXPECT_EQ(drone->CurrLevel(), nullptr);
    EXPECT_EQ(drone->guns[0]->attackVal, attack);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "drone 77 has no level rows"));
}

// Covers three ways to be hurt, namely a call, a flying shell and a splash, and then the enemy's
// target search, since immunity to damage alone would still let enemies waste shots on the drone.
TEST_F(CompanionWorld, NothingLowersTheDronesLifeAndNoEnemyAimsAtIt)
{
    Drone* drone = LoadWithDrone(1, 1);
    ASSERT_NE(drone, nullptr);
    Dummy({0, 0, 60}); // the level goes on, so hits count
    Steps(150); // up at its flying height
    Vector3 at = drone->transform()->position();
    EXPECT_NEAR(at.y, drone->flyHeight, 0.05f);
    struct Case
    {
        const char* name;
        std::function<void()> hit;
    };
    const Case cases[] = {
        {"a direct call", [&] { drone->ReduceLife(nullptr, 500, true); }},
        {"a shell flown through it", [&] {
             // Starts 2 units behind the drone and flies along +z straight through its position;
             // 30 steps give it time to cross.
             Shell(at + Vector3(0, 0, -2), {0, 0, 1}, 500, 0, 0, "Enemy")->Send(nullptr, Vector3::zero());
             Steps(30);
         }},
        {"a splash around it", [&] {
             // Set off by hand at the drone's own position, so that only the area damage is
             // tested, without flight or impact.
             BaseBullet* b = Shell(at, {0, 0, 1}, 500, 3, 0, "Enemy");
             b->CalRadiusHurt();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.hit();
        // Life is compared with the full value after each case, so a failure names the kind of hit
        // that got through.
        EXPECT_EQ(drone->LifeVal, drone->InitLife());
        EXPECT_FALSE(drone->IsDead);
    }

    // An enemy gun beside it, with the hero out of reach, finds nothing to shoot.
    TankGameManager* m = TankGameManager::Instance();
    // With the hero 40 units back, the drone is the only hero-side unit near the gun. It is about
    // 2.2 units away, so finding nothing cannot be blamed on distance.
    m->leader->transform()->SetPosition(Vector3(0, 0, -40));
    BaseActor* enemy = MakeFighter("Enemy", ActorType::Emeny, drone->transform()->position() + Vector3(1, -2, 0),
                                   100, true);
    Step();
    EXPECT_EQ(m->SearchNearEnemy(enemy, GunOf(enemy)), nullptr);
}

// Checks both sides of the waiting time: the heading is fixed up to kTurnAfter and changes after
// it, and a new target stops the turning again.
TEST_F(CompanionWorld, WithoutATargetForTwoSecondsTheDroneTurnsToItsFlight)
{
    Drone* drone = LoadWithDrone(1, 1);
    ASSERT_NE(drone, nullptr);
    Tank* hero = TankGameManager::Instance()->leader.get();
    for (auto& g : hero->guns)
        g->SetEnabled(false);
    Dummy({0, 0, 60}); // keeps the level going, out of everyone's reach
    Steps(5);
    // Facing +z while its hover point lies to its left.
    drone->transform()->SetRotation(Quaternion::identity());
    // Four units to the left and 2 below the drone, so the hover point calls for a clear turn away
    // from +z.
    hero->transform()->SetPosition(drone->transform()->position() + Vector3(-4, -2, 0));
    float t = drone->NoTargetTime();
    // The five steps so far must not have used up the wait, or the loop below would test nothing.
    ASSERT_LT(t, Drone::kTurnAfter);
    // Looks one step ahead, so it ends before the step that would take the counter past the limit;
    // every step inside it must leave the heading alone.
    while (drone->NoTargetTime() + kStep <= Drone::kTurnAfter)
    {
        Step();
        EXPECT_LT(Quaternion::Angle(drone->transform()->rotation(), Quaternion::identity()), 1e-3f);
    }
    Steps(30);
    Vector3 f = drone->transform()->forward();
    // A forward x below -0.5 means a turn of more than 30 degrees to the left.
    EXPECT_LT(f.x, -0.5f) << "turned toward the hover point on its left";

    // A target in reach: the counter restarts and the drone stops turning.
    BaseActor* enemy = Dummy(drone->transform()->position() + Vector3(0, -2, 2));
    // The gun needs some steps to pick up the new enemy, so the loop waits for it, but for 20
    // steps at most.
    for (int i = 0; i < 20 && !GunOf(drone)->FightTarget(); ++i)
        Step();
    ASSERT_EQ(GunOf(drone)->FightTarget(), enemy);
    EXPECT_EQ(drone->NoTargetTime(), 0);
    Quaternion held = drone->transform()->rotation();
    // Moves the hover point to the other side, so a drone that still turned toward it would give
    // itself away within the 20 steps.
    hero->transform()->SetPosition(drone->transform()->position() + Vector3(2, -2, 0));
    Steps(20);
    EXPECT_LT(Quaternion::Angle(drone->transform()->rotation(), held), 1e-3f);
}

// The popup object is made by hand and its mere existence is what must hold the drone; once it is
// destroyed the drone has to catch up with the hero.
TEST_F(CompanionWorld, TheDroneStandsStillWhileThePausePopupExists)
{
    Drone* drone = LoadWithDrone(1, 1);
    ASSERT_NE(drone, nullptr);
    Dummy({0, 0, 60});
    Steps(100);
    Tank* hero = TankGameManager::Instance()->leader.get();
    GameObject* pop = GameObject::Create("TankPausePop");
    pop->AddComponent<TankPausePopCtr>();
    Steps(3);
    // Done while the popup exists, so the drone has a reason to move and its standing still means
    // something.
    hero->transform()->SetPosition(hero->transform()->position() + Vector3(5, 0, 0));
    Vector3 held = drone->transform()->position();
    // Also with the clock running: only the popup holds it.
    Time::SetTimeScale(1);
    Steps(50);
    EXPECT_LT(Vector3::Distance(drone->transform()->position(), held), 1e-4f);
    Destroy(pop);
    Steps(100);
    Vector3 p = drone->transform()->position();
    // Compared on the ground plane only, since the drone keeps its flying height above the hero.
    EXPECT_LT(Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(hero->transform()->position().x, 0,
                                                              hero->transform()->position().z)),
              drone->followRadius + 0.2f)
        << "following again";
}

// ---------------------------------------------------------------------------------------------
// Paratroopers

TEST_F(CompanionWorld, AParatrooperIsSafeAndSilentUntilHalfASecondAfterLanding)
{
    struct Case
    {
        const char* name;
        float placedHeight;
    };
    // The height it is placed at must not matter: all three cases are expected to begin at
    // fallHeight after the first step.
    for (Case c : {Case{"placed on the ground", 0}, Case{"placed high up", 12}, Case{"placed low", 1.5f}})
    {
        SCOPED_TRACE(c.name);
        TankGameManager* m = LoadOpenField();
        for (auto& g : m->leader->guns)
            g->SetEnabled(false);
        // A hero-side unit in its reach, which it would fire at.
        MakeFighter("Bait", ActorType::HeroFollower, {3, 0, 1}, 1e6f, false);
        GameObject* go = Instantiate(Template("Units/Paratrooper"));
        go->transform()->SetPosition({3, c.placedHeight, 3});
        auto* p = go->GetComponent<Paratroops>();
        // The trooper is instantiated directly here, so the test enters it in the enemy list
        // itself.
        m->Enemy().emplace_back(p);
        Step();
        float y = go->transform()->localPosition().y;
        EXPECT_LE(y, p->fallHeight);
        // One step of falling has already passed, hence a small margin below fallHeight rather
        // than an exact match.
        EXPECT_GT(y, p->fallHeight * 0.95f) << "starts from its fall height";
        EXPECT_TRUE(p->animCtr->GetCurrentAnimatorStateInfo(0).IsName(Paratroops::kFallAnim));

        // A landing time of -1 means still in the air; t counts the simulated seconds.
        float landedAt = -1, t = 0;
        // Runs through the fall and the delay after it, trying a hit at every step. The 20 second
        // cap ends the loop if the trooper never gets to act, and the checks on the times then
        // fail.
        while (!p->CanAction() && t < 20)
        {
            p->ReduceLife(nullptr, 30, false);
            EXPECT_EQ(p->LifeVal, p->InitLife());
            EXPECT_TRUE(ShotsOf(p).empty());
            Vector3 at = go->transform()->position();
            EXPECT_FLOAT_EQ(at.x, 3);
            EXPECT_FLOAT_EQ(at.z, 3);
            // Taken once, at the first step on the ground: the height must be exactly 0 and the
            // parachute still open, as it only goes when the delay is over.
            if (landedAt < 0 && p->IsOnGround())
            {
                landedAt = t;
                EXPECT_EQ(at.y, 0) << "exactly on the ground";
                EXPECT_TRUE(p->parachute->activeSelf());
            }
            Step();
            t += kStep;
        }
        // Also fails for a trooper already on the ground at the first pass, where t is 0, so the
        // one placed at height 0 must really fall.
        ASSERT_GT(landedAt, 0);
        // Both times are seen only at whole steps, so the delay may be off by a step or so.
        EXPECT_NEAR(t - landedAt, Paratroops::kActDelay, 1.5f * kStep);
        EXPECT_FALSE(p->parachute->activeSelf());
        p->ReduceLife(nullptr, 30, false);
        EXPECT_LT(p->LifeVal, p->InitLife()) << "hurtable once it acts";
        bool fired = false;
        for (int i = 0; i < 200 && !fired; ++i)
        {
            Step();
            fired = !ShotsOf(p).empty();
        }
        EXPECT_TRUE(fired) << "its rifle opens up once it can act";
    }
}

// ---------------------------------------------------------------------------------------------
// The support plane

class PlaneWorld : public CompanionWorld
{
protected:
    // The plane as the hero tank creates it; the test drives its frame step as the tank does.
    Plane* Launch()
    {
        GameObject* go = Instantiate(Template("Skill/Plane01"));
        // Far behind the field and 4 units up, so a flight includes the whole approach.
        go->transform()->SetLocalPosition({0, 4, -50});
        return go->GetComponent<Plane>();
    }
    // Takes a Ref because the plane can remove itself: the pointer is fetched again after the
    // physics step and OnUpdate is skipped if the plane is gone.
    void Fly(const Ref<Plane>& plane)
    {
        Step();
        if (Plane* p = plane.get())
            p->OnUpdate();
    }
};

TEST_F(PlaneWorld, ThePlaneFiresUntilPastItsLineAndGoesTenBeyond)
{
    struct Case
    {
        const char* name;
        bool door;
        float limit; // the depth of the last shots
    };
    // Without a door the line is measured from the hero's depth of -5, so a reach of 20 puts it at
    // 15.
    const Case cases[] = {
        {"the door's depth", true, 10.5f},
        {"no door: 20 past the hero", false, -5 + Plane::kNoDoorReach},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TankGameManager* m = LoadOpenField();
        if (!c.door)
            m->SetDoor(nullptr);
        else
            ASSERT_NEAR(m->Door()->transform()->position().z, c.limit, 1e-4f);
        for (auto& g : m->leader->guns)
            g->SetEnabled(false);
        EXPECT_NEAR(Plane::FireLimitZ(), c.limit, 1e-3f);
        // A target on the ground just short of the line and one just past it.
        Dummy({1, 0, c.limit - 2});
        // Gives the plane something to shoot at beyond the line, so its silence there is not for
        // want of a target.
        Dummy({-1, 0, c.limit + 4});
        Plane* plane = Launch();
        // Turns null when the plane is destroyed, which ends the loop; the raw pointer would not
        // tell.
        Ref<Plane> ref(plane);
        int before = 0, after = 0;
        // A shell stays in flight over many steps, so each one is counted only when first seen, by
        // where the plane is then. The slack of 0.5 covers the plane's travel between firing and
        // that look.
        std::set<BaseBullet*> seen;
        float lastZ = 0;
        while (ref)
        {
            // Read before the step, because after the last one there is no plane left to ask.
            lastZ = ref->transform()->position().z;
            Fly(ref);
            if (!ref)
                break;
            for (BaseBullet* b : ShotsOf(ref.get()))
                if (seen.insert(b).second)
                    (ref->transform()->position().z <= c.limit + 0.5f ? before : after)++;
        }
        EXPECT_GT(before, 0) << "it fired on its way in";
        EXPECT_EQ(after, 0) << "silent past its line";
        EXPECT_GT(lastZ, c.limit + Plane::kLeaveDistance) << "gone only 10 past the line";
        // With the door at 10.5 the plane must be last seen past 20.5 and no further than 20.8, so
        // it goes almost as soon as it crosses.
        EXPECT_LE(lastZ, c.limit + Plane::kLeaveDistance + 0.3f);
    }
}

// From the win onward only Step() runs and OnUpdate is not called, so any movement seen comes from
// the physics steps alone.
TEST_F(PlaneWorld, AfterAWonLevelThePlaneFliesOnWithoutFiringUpToADepthOfAThousand)
{
    TankGameManager* m = LoadOpenField();
    BaseActor* last = Dummy({0, 0, 0});
    Plane* plane = Launch();
    Fly(Ref<Plane>(plane));
    // Ten times the dummy's life of 1e6, so the only enemy dies at once and the level is won.
    last->ReduceLife(nullptr, 1e7f, false);
    Step();
    ASSERT_TRUE(m->IsCompleted());
    // The hero no longer drives it: the physics steps carry it on.
    float z = plane->transform()->position().z;
    Steps(50);
    EXPECT_NEAR(plane->transform()->position().z - z, plane->moveSpeed * 50 * kStep, 0.05f);
    EXPECT_TRUE(ShotsOf(plane).empty());
    // Placed just short of the end to spare the long flight there.
    plane->transform()->SetPosition({0, 4, 999.9f});
    // The plane is not removed at the end but stops once it has reached 1000, so after ten steps
    // it stands between 1000 and 1000.5.
    Steps(10);
    EXPECT_LT(plane->transform()->position().z, 1000.5f);
    EXPECT_GE(plane->transform()->position().z, 1000);
}
} // namespace
