#include "fixture.h"

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace phystest
{
namespace
{
// Flies its body along +z with MovePosition each physics step, as projectiles do.
class Flyer : public Behaviour
{
public:
    float speed = 30;
    void FixedUpdate() override
    {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + Vector3::forward() * (speed * Time::fixedDeltaTime()));
    }
};

using TriggerTest = PhysicsTest;

// 30 units/s at 50 steps/s is 0.6 units a step: discrete detection alone jumps over a 0.1 box.
TEST_F(TriggerTest, FastProjectileHitsThinBoxExactlyOnce)
{
    for (float start : {0.0f, 0.17f, 0.29f, 0.41f, 0.53f})
    {
        SCOPED_TRACE(start);
        App::ResetWorld();
        GameObject* wall = Box("Wall", {0, 0, 5}, {2, 2, 0.1f}, kObs);
        auto* wallLog = wall->AddComponent<Recorder>();
        GameObject* shot = Projectile("Shot", {0, 0, start}, 0.05f);
        shot->AddComponent<Flyer>();
        auto* shotLog = shot->AddComponent<Recorder>();
        Steps(50);
        EXPECT_EQ(shotLog->Count("Enter:Wall"), 1);
        EXPECT_EQ(shotLog->Count("Exit:Wall"), 1);
        EXPECT_EQ(wallLog->Count("Enter:Shot"), 1);
        EXPECT_GT(shot->transform()->position().z, 25.0f); // it flew on through
    }
}

// A shot that passes a wall's face, a wall's edge or a ball within one step (both ends of that
// step well clear of it) meets it only when its path comes within touching distance: 0.01 inside
// is a hit, 0.01 outside a miss. The walls are 0.1 thick, so the margin rounding their edges is
// 0.0125 (a quarter of the half thickness).
struct PassCase
{
    const char* name;
    bool ball;      // a static ball of radius 0.3, else the wall of the fast-shot test
    bool diagonal;  // past the wall's vertical edge at +x +z, moving along (-1, 0, 1)
    float gap;      // of the path's nearest approach beyond touching distance
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name;
}

// Flies its body along a direction with MovePosition each physics step.
class Drifter : public Behaviour
{
public:
    Vector3 velocity;
    void FixedUpdate() override
    {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + velocity * Time::fixedDeltaTime());
    }
};

class PassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase>
{
};

TEST_P(PassTest, ShotPassingWithinOneStepMeetsOnlyWhatItsPathTouches)
{
    const PassCase& c = GetParam();
    constexpr float kRadius = 0.05f, kMargin = 0.0125f, kStepLength = 0.6f;
    GameObject* target = nullptr;
    Vector3 nearest; // the target's point the path passes closest to
    float touching = kRadius;
    if (c.ball)
    {
        target = GameObject::Create("Wall");
        target->SetLayer(kObs);
        target->transform()->SetPosition({0, 0, 5});
        target->AddComponent<SphereCollider>()->SetRadius(0.3f);
        nearest = {0, 0, 5};
        touching += 0.3f;
    }
    else
    {
        target = Box("Wall", {0, 0, 5}, {2, 2, 0.1f}, kObs);
        // The edge's rounding: its core edge, touched at the two margins.
        nearest = c.diagonal ? Vector3(1 - kMargin, 0, 5.05f - kMargin) : Vector3(1 - kMargin, 0, 5);
        touching += kMargin;
    }
    auto* targetLog = target->AddComponent<Recorder>();
    const Vector3 along = c.diagonal || c.ball ? Vector3(-1, 0, 1).normalized() : Vector3::forward();
    const Vector3 aside = c.diagonal || c.ball ? Vector3(1, 0, 1).normalized() : Vector3::right();
    // The nearest approach falls half-way through a step, 0.3 from both ends of it.
    const Vector3 closest = nearest + aside * (touching + c.gap);
    GameObject* shot = Projectile("Shot", closest - along * (0.5f * kStepLength + 4 * kStepLength), kRadius);
    shot->AddComponent<Drifter>()->velocity = along * (kStepLength / kStep);
    auto* shotLog = shot->AddComponent<Recorder>();
    Steps(10);
    const int hits = c.gap < 0 ? 1 : 0;
    EXPECT_EQ(shotLog->Count("Enter:Wall"), hits);
    EXPECT_EQ(targetLog->Count("Enter:Shot"), hits);
    EXPECT_EQ(shotLog->Count("Exit:Wall"), hits);
}

INSTANTIATE_TEST_SUITE_P(Paths, PassTest,
                         ::testing::Values(PassCase{"GrazesTheFace", false, false, -0.01f},
                                           PassCase{"PassesTheFace", false, false, 0.01f},
                                           PassCase{"ClipsTheEdge", false, true, -0.01f},
                                           PassCase{"PassesTheEdge", false, true, 0.01f},
                                           PassCase{"GrazesTheBall", true, false, -0.01f},
                                           PassCase{"PassesTheBall", true, false, 0.01f},
                                           PassCase{"CrossesTheBall", true, false, -0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes back to the pool (switched off) on its first hit.
class PooledShot : public Behaviour
{
public:
    int hits = 0;
    void OnTriggerEnter(Collider&) override
    {
        ++hits;
        gameObject()->SetActive(false);
    }
};

TEST_F(TriggerTest, PooledShotRelaunchedElsewhereHitsOnlyWhatItMeets)
{
    GameObject* first = Box("First", {0, 0, 5}, {2, 2, 0.1f}, kObs);
    GameObject* second = Box("Second", {10, 0, 5}, {2, 2, 0.1f}, kObs);
    auto* firstLog = first->AddComponent<Recorder>();
    auto* secondLog = second->AddComponent<Recorder>();
    GameObject* shot = Projectile("Shot", {0, 0, 0}, 0.05f);
    shot->AddComponent<Flyer>();
    auto* pooled = shot->AddComponent<PooledShot>();
    Steps(20);
    ASSERT_FALSE(shot->activeSelf());
    EXPECT_EQ(pooled->hits, 1);
    // Taken from the pool: placed at the new muzzle, then switched on.
    shot->transform()->SetPosition({10, 0, 0});
    shot->SetActive(true);
    Steps(20);
    EXPECT_EQ(pooled->hits, 2);
    EXPECT_EQ(firstLog->Count("Enter"), 1);
    EXPECT_EQ(secondLog->Count("Enter"), 1);
    // Switched on first and placed after, in the same frame: still no hit on the way.
    shot->SetActive(true);
    shot->transform()->SetPosition({0, 0, 10});
    Steps(5);
    EXPECT_EQ(pooled->hits, 2);
    EXPECT_EQ(firstLog->Count("Enter"), 1);
}

// A collider switched off keeps its Bullet side for when it comes back (a pooled shot): what was
// changed meanwhile must count, as it would for a new collider.
struct ComebackCase
{
    const char* name;
    void (*change)(GameObject* shot); // while off
    bool reaches;                     // the wall 1.9 ahead
    friend void PrintTo(const ComebackCase& c, std::ostream* os) { *os << c.name; }
};

class ComebackTest : public PhysicsTest, public ::testing::WithParamInterface<ComebackCase>
{
};

TEST_P(ComebackTest, ColliderBackFromOffIsAsItNowStands)
{
    const ComebackCase& c = GetParam();
    Box("Wall", {0, 0, 2}, {2, 2, 0.2f}, kObs);
    GameObject* shot = Projectile("Shot", {0, 0, 0}, 0.1f);
    auto* log = shot->AddComponent<Recorder>();
    Steps(2);
    shot->SetActive(false);
    c.change(shot);
    shot->SetActive(true);
    Steps(2);
    EXPECT_EQ(log->Count("Enter:Wall"), c.reaches ? 1 : 0);
    EXPECT_EQ(log->Count("Stay:Wall"), c.reaches ? 1 : 0);
    // Off and on again without a change: the same touch enters anew.
    shot->SetActive(false);
    shot->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->Count("Enter:Wall"), c.reaches ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ComebackTest,
    ::testing::Values(ComebackCase{"Nothing", [](GameObject*) {}, false},
                      ComebackCase{"Radius", [](GameObject* s) { s->GetComponent<SphereCollider>()->SetRadius(2); },
                                   true},
                      ComebackCase{"Scale", [](GameObject* s) { s->transform()->SetLocalScale({20, 20, 20}); }, true},
                      ComebackCase{"Center",
                                   [](GameObject* s) { s->GetComponent<SphereCollider>()->SetCenter({0, 0, 1.9f}); },
                                   true},
                      ComebackCase{"Place", [](GameObject* s) { s->transform()->SetPosition({0, 0, 1.9f}); }, true},
                      ComebackCase{"Layer", [](GameObject* s) { s->SetLayer(kObs); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, PooledObjectOutlivesOrFollowsItsWorld)
{
    // Destroyed while off: what was kept for it goes with it.
    GameObject* gone = Projectile("Gone", {0, 0, 0});
    gone->SetActive(false);
    DestroyImmediate(gone);
    Steps(1);
    // Off while the world goes (a reset between battles): it comes back into the new one.
    Box("Wall", {0, 0, 0}, {2, 2, 0.2f}, kObs);
    GameObject* shot = Projectile("Shot", {0, 0, 0});
    auto* log = shot->AddComponent<Recorder>();
    Steps(1);
    shot->SetActive(false);
    detail::PhysicsWorld::Reset();
    Box("NewWall", {0, 0, 0}, {2, 2, 0.2f}, kObs);
    shot->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->Count("Enter:Wall"), 1);
    EXPECT_EQ(log->Count("Enter:NewWall"), 1);
    DestroyImmediate(shot);
    Steps(1);
}

TEST_F(TriggerTest, TeleportByTransformIsNotSwept)
{
    // A pooled shot placed somewhere new must not hit what lies between its old and new places.
    GameObject* wall = Box("Wall", {0, 0, 5}, {2, 2, 0.1f}, kObs);
    auto* wallLog = wall->AddComponent<Recorder>();
    GameObject* shot = Projectile("Shot", {0, 0, 0});
    Steps(1);
    shot->transform()->SetPosition({0, 0, 10});
    Steps(3);
    EXPECT_TRUE(wallLog->calls.empty());
}

TEST_F(TriggerTest, KinematicTriggerOnStaticColliderEntersStaysAndExits)
{
    GameObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1}, kObs);
    auto* rockLog = rock->AddComponent<Recorder>();
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition({0.8f, 0, 0});
    zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();

    Steps(4);
    EXPECT_EQ(zoneLog->calls,
              (std::vector<std::string>{"Enter:Rock", "Stay:Rock", "Stay:Rock", "Stay:Rock"}));
    EXPECT_EQ(rockLog->calls,
              (std::vector<std::string>{"Enter:Zone", "Stay:Zone", "Stay:Zone", "Stay:Zone"}));

    zone->transform()->SetPosition({3, 0, 0});
    Steps(2);
    EXPECT_EQ(zoneLog->Count("Exit:Rock"), 1);
    EXPECT_EQ(zoneLog->calls.back(), "Exit:Rock");
    EXPECT_EQ(rockLog->calls.back(), "Exit:Zone");
}

TEST_F(TriggerTest, KinematicPairAndDynamicBodyInStaticTrigger)
{
    // Two kinematic triggers.
    GameObject* a = Projectile("A", {0, 0, 0}, 0.5f);
    GameObject* b = Projectile("B", {0.5f, 0, 0}, 0.5f);
    auto* aLog = a->AddComponent<Recorder>();
    // A dynamic unit resting in a static trigger volume (the exit door).
    GameObject* door = Box("Door", {10, 0, 0}, {3, 3, 3}, 0, true);
    auto* doorLog = door->AddComponent<Recorder>();
    GameObject* tank = Box("Tank", {10, 0, 0}, {1, 1, 1}, kUnit);
    tank->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* tankLog = tank->AddComponent<Recorder>();
    (void)b;
    Steps(3);
    EXPECT_EQ(aLog->Count("Enter:B"), 1);
    EXPECT_EQ(aLog->Count("Stay:B"), 2);
    EXPECT_EQ(tankLog->Count("Enter:Door"), 1);
    EXPECT_EQ(tankLog->Count("Stay:Door"), 2);
    EXPECT_EQ(doorLog->Count("Enter:Tank"), 1);
}

// Steps a mover along +x across a fixed box spanning x in [4, 6] and checks that the calls tell where
// the mover is at the end of each step: enter in the step it arrives, exit in the step it leaves.
struct CrossingCase
{
    const char* name;
    bool kinematicTrigger; // else a dynamic body on its velocity through a static trigger
    float speed;           // units per second
    float halfWidth;       // of the mover along x
};

void PrintTo(const CrossingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrossingTest : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase>
{
};

TEST_P(CrossingTest, CallsDescribeTheEndOfTheStep)
{
    const CrossingCase& c = GetParam();
    GameObject* fixed = Box("Fixed", {5, 0, 0}, {2, 2, 2}, 0, !c.kinematicTrigger);
    (void)fixed;
    GameObject* mover = GameObject::Create("Mover");
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    if (c.kinematicTrigger)
    {
        rb->SetIsKinematic(true);
        auto* box = mover->AddComponent<BoxCollider>();
        box->SetSize({2 * c.halfWidth, 1, 1});
        box->SetIsTrigger(true);
    }
    else
    {
        rb->SetVelocity({c.speed, 0, 0});
        mover->AddComponent<SphereCollider>()->SetRadius(c.halfWidth);
    }
    auto* log = mover->AddComponent<Recorder>();
    int enterStep = -1, exitStep = -1, firstInside = -1, firstOutsideAfter = -1;
    for (int step = 0; step < 150; ++step)
    {
        size_t before = log->calls.size();
        if (c.kinematicTrigger)
            rb->MovePosition(rb->position() + Vector3(c.speed * kStep, 0, 0));
        Steps(1);
        float x = mover->transform()->position().x;
        bool inside = x + c.halfWidth > 4 && x - c.halfWidth < 6;
        if (inside && firstInside < 0)
            firstInside = step;
        if (!inside && firstInside >= 0 && firstOutsideAfter < 0)
            firstOutsideAfter = step;
        for (size_t i = before; i < log->calls.size(); ++i)
        {
            if (log->calls[i] == "Enter:Fixed")
                enterStep = step;
            if (log->calls[i] == "Exit:Fixed")
                exitStep = step;
        }
    }
    ASSERT_GE(firstInside, 0);
    EXPECT_EQ(enterStep, firstInside);
    EXPECT_EQ(exitStep, firstOutsideAfter);
    EXPECT_EQ(log->Count("Enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(Movers, CrossingTest,
                         ::testing::Values(CrossingCase{"DynamicSphere", false, 3.1f, 0.5f},
                                           CrossingCase{"KinematicBox", true, 3.1f, 0.5f},
                                           CrossingCase{"SlowWideBox", true, 1.3f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, StaticTriggerAndStaticColliderNeverPair)
{
    GameObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1});
    auto* log = rock->AddComponent<Recorder>();
    Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Steps(3);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(TriggerTest, CallsReachTheColliderObjectAndTheBodyObject)
{
    // The unit's body is on the root, its trigger on a child: both objects hear about it.
    GameObject* unit = GameObject::Create("Unit");
    unit->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* rootLog = unit->AddComponent<Recorder>();
    GameObject* sensor = GameObject::Create("Sensor", unit->transform());
    sensor->transform()->SetLocalPosition({0, 0, 2});
    sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<Recorder>();
    Box("Crate", {0, 0, 2}, {1, 1, 1});
    Steps(1);
    EXPECT_EQ(rootLog->calls, (std::vector<std::string>{"Enter:Crate"}));
    EXPECT_EQ(sensorLog->calls, (std::vector<std::string>{"Enter:Crate"}));
    EXPECT_EQ(sensor->GetComponent<SphereCollider>()->attachedRigidbody(), unit->GetComponent<Rigidbody>());

    // The sensor moves with its body.
    unit->transform()->SetPosition({0, 0, 5});
    Steps(1);
    EXPECT_EQ(sensorLog->calls.back(), "Exit:Crate");
}

// How the trigger goes away; none of them raises an exit on either side.
enum class Removal
{
    DisableCollider,
    DeactivateObject,
    DestroyObject,
};

class SwitchOffTest : public PhysicsTest, public ::testing::WithParamInterface<Removal>
{
};

TEST_P(SwitchOffTest, SwitchedOffColliderRaisesNoExit)
{
    GameObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1});
    auto* rockLog = rock->AddComponent<Recorder>();
    GameObject* shot = Projectile("Shot", {0, 0, 0.5f}, 0.3f);
    Steps(2);
    ASSERT_EQ(rockLog->calls, (std::vector<std::string>{"Enter:Shot", "Stay:Shot"}));

    switch (GetParam())
    {
    case Removal::DisableCollider:
        shot->GetComponent<SphereCollider>()->SetEnabled(false);
        break;
    case Removal::DeactivateObject:
        shot->SetActive(false);
        break;
    case Removal::DestroyObject:
        DestroyImmediate(shot);
        break;
    }
    Steps(3);
    EXPECT_EQ(rockLog->calls.size(), 2u);
    EXPECT_EQ(rockLog->Count("Exit"), 0);

    if (GetParam() == Removal::DisableCollider)
    {
        // Switched on again while still overlapping: a fresh enter.
        shot->GetComponent<SphereCollider>()->SetEnabled(true);
        Steps(1);
        EXPECT_EQ(rockLog->calls.back(), "Enter:Shot");
    }
    if (GetParam() == Removal::DeactivateObject)
    {
        shot->SetActive(true);
        Steps(1);
        EXPECT_EQ(rockLog->calls.back(), "Enter:Shot");
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, SwitchOffTest,
                         ::testing::Values(Removal::DisableCollider, Removal::DeactivateObject,
                                           Removal::DestroyObject));

// A pooled shot: its first trigger call puts it back in the pool (in one of the ways below).
enum class PoolBy
{
    DeactivateObject,
    DisableCollider,
    ReuseAtOnce, // back in the pool and straight out again: a new life, not the old one's calls
};

class PoolingShot : public Behaviour
{
public:
    PoolBy by = PoolBy::DeactivateObject;
    int calls = 0;
    void OnTriggerEnter(Collider&) override { Pool(); }
    void OnTriggerStay(Collider&) override { Pool(); }

private:
    void Pool()
    {
        ++calls;
        switch (by)
        {
        case PoolBy::DeactivateObject:
            gameObject()->SetActive(false);
            break;
        case PoolBy::DisableCollider:
            gameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
            break;
        case PoolBy::ReuseAtOnce:
            gameObject()->SetActive(false);
            gameObject()->SetActive(true);
            break;
        }
    }
};

class PoolingShotTest : public PhysicsTest, public ::testing::WithParamInterface<PoolBy>
{
};

TEST_P(PoolingShotTest, ShotPooledInItsFirstCallGetsNoMoreCallsThatStep)
{
    auto unit = [](const std::string& name, float x)
    {
        GameObject* go = Box(name, {x, 0, 0}, {1, 1, 1}, kUnit);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        return go->AddComponent<Recorder>();
    };
    Recorder* first = unit("First", -0.6f);
    Recorder* second = unit("Second", 0.6f);
    // Placed by its transform between the two units, touching both in the same step.
    GameObject* shot = Projectile("Shot", {0, 0, 0}, 0.2f);
    auto* pooled = shot->AddComponent<PoolingShot>();
    pooled->by = GetParam();
    Steps(1);
    EXPECT_EQ(pooled->calls, 1);
    // Calls go in collider order: the first unit hears of the shot before the shot is pooled, the
    // second never does.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Enter:Shot"}));
    EXPECT_TRUE(second->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Pools, PoolingShotTest,
                         ::testing::Values(PoolBy::DeactivateObject, PoolBy::DisableCollider,
                                           PoolBy::ReuseAtOnce));

// Destroys its own object on its first contact, and the victim (by name) at once.
class Kamikaze : public Behaviour
{
public:
    std::string victim;
    void OnTriggerEnter(Collider& other) override
    {
        Destroy(gameObject());
        if (other.gameObject()->name == victim)
            DestroyImmediate(other.gameObject());
    }
    void OnTriggerStay(Collider&) override { Destroy(gameObject()); }
};

TEST_F(TriggerTest, DestroyInsideOwnTriggerCallbackIsSafe)
{
    for (bool destroyWall : {false, true})
    {
        SCOPED_TRACE(destroyWall);
        App::ResetWorld();
        GameObject* wall = Box("Wall", {0, 0, 0}, {4, 4, 0.2f});
        auto* wallLog = wall->AddComponent<Recorder>();
        // Two shots on the same wall, and a third trigger overlapping the first shot.
        GameObject* a = Projectile("A", {0, 0, 0});
        a->AddComponent<Kamikaze>()->victim = destroyWall ? "Wall" : "";
        GameObject* b = Projectile("B", {1, 0, 0});
        b->AddComponent<Kamikaze>();
        Projectile("C", {0, 0, 0.05f});
        Ref<GameObject> ra(a), rb(b), rw(wall);
        Steps(3);
        EXPECT_FALSE(ra);
        EXPECT_EQ(static_cast<bool>(rw), !destroyWall);
        if (!destroyWall)
        {
            EXPECT_FALSE(rb);
            EXPECT_EQ(wallLog->Count("Enter"), 3);
        }
        // The world goes on working.
        GameObject* late = Projectile("Late", {0, 0, 0});
        auto* lateLog = late->AddComponent<Recorder>();
        Steps(1);
        EXPECT_EQ(lateLog->Count("Enter:C"), 1);
    }
}

TEST_F(TriggerTest, CollisionMatrixSwitchesPairsOffAndOn)
{
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, kZone, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* unit = Projectile("Unit", {0, 0, 0}, 0.5f, kUnit);
    (void)unit;
    Steps(2);
    EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"Enter:Unit", "Stay:Unit"}));

    LayerMask::SetCollision(kUnit, kZone, false);
    Steps(3);
    // The pair is gone: it leaves once and is heard of no more.
    EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"Enter:Unit", "Stay:Unit", "Exit:Unit"}));

    // A pair that starts while the matrix has it off never enters.
    GameObject* other = Projectile("Other", {0.2f, 0, 0}, 0.5f, kUnit);
    (void)other;
    Steps(2);
    EXPECT_EQ(zoneLog->calls.size(), 3u);

    LayerMask::SetCollision(kUnit, kZone, true);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("Enter:Unit"), 2);
    EXPECT_EQ(zoneLog->Count("Enter:Other"), 1);
}

// The matrix changed and changed back between two steps: a collider that joined in between was
// given the filter of the moment, which the step must still put right.
TEST_F(TriggerTest, ColliderJoiningWhileItsPairWasBrieflyOffPairsAtTheStep)
{
    // The unit's body is built already, so the step rebuilds nothing; the zone has no body.
    GameObject* unit = Projectile("Unit", {0, 0, 0}, 0.5f, kUnit);
    (void)unit;
    Steps(1);
    LayerMask::SetCollision(kUnit, kZone, false);
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, kZone, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    LayerMask::SetCollision(kUnit, kZone, true);
    Steps(1);
    EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"Enter:Unit"}));
}

TEST_F(TriggerTest, LayerChangeOfAnObjectTakesEffectNextStep)
{
    LayerMask::SetCollision(kUnit, kZone, false);
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, kZone, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* unit = Projectile("Unit", {0, 0, 0}, 0.5f, kUnit);
    Steps(2);
    EXPECT_TRUE(zoneLog->calls.empty());
    unit->SetLayer(kObs); // a captured unit joins the other side
    Steps(1);
    EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"Enter:Unit"}));
}

TEST_F(TriggerTest, GrowingTriggerKeepsItsPair)
{
    // A supply station's trigger starts at scale 0 and grows: the pair starts once and stays.
    GameObject* station = Box("Station", {0, 0, 0}, {2, 2, 2}, 0, true);
    station->transform()->SetLocalScale(Vector3::zero());
    auto* log = station->AddComponent<Recorder>();
    Projectile("Tank", {1.0f, 0, 0}, 0.3f, kUnit);
    Steps(2);
    EXPECT_TRUE(log->calls.empty());
    for (int i = 1; i <= 10; ++i)
    {
        station->transform()->SetLocalScale(Vector3::one() * (0.1f * static_cast<float>(i)));
        Steps(1);
    }
    EXPECT_EQ(log->Count("Enter:Tank"), 1);
    EXPECT_EQ(log->Count("Exit"), 0);
    EXPECT_EQ(log->calls.back(), "Stay:Tank");
}
} // namespace
} // namespace phystest

namespace phystest
{
namespace
{
// How a shot that touches several things leaves the broadphase for a while, and the exits that
// brings (a collider switched off raises none; a layer pair ruled out by the matrix raises one).
struct LeaveCase
{
    const char* name;
    int exits;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase>
{
};

// The leaving shot's pairs go (and come back as new enters); the other shot's pairs with the same
// crates stay untouched: no exit, no enter again, a stay every step.
TEST_P(LeaveTest, ShotLeavingTheBroadphaseDropsOnlyItsOwnPairs)
{
    const std::string how = GetParam().name;
    std::vector<Recorder*> crates;
    for (int i = 0; i < 4; ++i)
        crates.push_back(Box("Crate" + std::to_string(i), {0.6f * static_cast<float>(i % 2), 0,
                                                            0.6f * static_cast<float>(i / 2)},
                             {0.5f, 0.5f, 0.5f}, kObs)
                             ->AddComponent<Recorder>());
    GameObject* leaver = Projectile("Leaver", {0.3f, 0, 0.3f}, 0.45f);
    auto* leaverLog = leaver->AddComponent<Recorder>();
    GameObject* keeper = Projectile("Keeper", {0.3f, 0.2f, 0.3f}, 0.45f, kUnit);
    auto* keeperLog = keeper->AddComponent<Recorder>();
    Steps(2);
    ASSERT_EQ(leaverLog->Count("Enter:Crate"), 4);
    ASSERT_EQ(keeperLog->Count("Enter:Crate"), 4);

    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        if (how == "DeactivateObject")
            leaver->SetActive(false);
        else if (how == "DisableCollider")
            leaver->GetComponent<SphereCollider>()->SetEnabled(false);
        else
            LayerMask::SetCollision(kBullet, kObs, false);
        Steps(2);
        if (how == "DeactivateObject")
            leaver->SetActive(true);
        else if (how == "DisableCollider")
            leaver->GetComponent<SphereCollider>()->SetEnabled(true);
        else
            LayerMask::SetCollision(kBullet, kObs, true);
        Steps(2);
        EXPECT_EQ(leaverLog->Count("Enter:Crate"), 4 * (round + 1));
        EXPECT_EQ(leaverLog->Count("Exit:Crate"), GetParam().exits * round);
        for (Recorder* crate : crates)
        {
            EXPECT_EQ(crate->Count("Enter:Leaver"), round + 1);
            EXPECT_EQ(crate->Count("Enter:Keeper"), 1);
        }
    }
    EXPECT_EQ(keeperLog->Count("Enter:Crate"), 4);
    EXPECT_EQ(keeperLog->Count("Exit:Crate"), 0);
    EXPECT_EQ(keeperLog->Count("Stay:Crate"), 4 * 13); // every step after the first
}

INSTANTIATE_TEST_SUITE_P(Leaves, LeaveTest,
                         ::testing::Values(LeaveCase{"DeactivateObject", 0}, LeaveCase{"DisableCollider", 0},
                                           LeaveCase{"MatrixRulesOut", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pair filter keeps what it asks of each side (on a body or not, which body, trigger, dynamic) on
// the side's Bullet object. A change to any of them, made while the two sides overlap and their pair
// is ruled out, must reach the filter: the pair then starts.
struct FilterChangeCase
{
    const char* name;
    const char* expected; // the new call on the rock's recorder
};

void PrintTo(const FilterChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterChangeTest : public PhysicsTest, public ::testing::WithParamInterface<FilterChangeCase>
{
};

TEST_P(FilterChangeTest, PairRuledOutStartsOnceItsSideChanges)
{
    const std::string how = GetParam().name;
    // A solid box on a kinematic body inside a solid static rock: no pair (nothing responds).
    GameObject* rock = Box("Rock", {0, 0, 0}, {2, 2, 2}, kObs);
    auto* rockLog = rock->AddComponent<Recorder>();
    GameObject* mover = Box("Mover", {0.5f, 0, 0}, {1, 1, 1}, kUnit);
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    // A trigger on a child of the rock's own body: a body never meets itself.
    GameObject* holder = nullptr;
    if (how == "ToOtherBody")
    {
        rock->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* sensor = GameObject::Create("Sensor");
        sensor->SetLayer(kZone);
        sensor->transform()->SetParent(rock->transform(), false);
        auto* s = sensor->AddComponent<SphereCollider>();
        s->SetRadius(0.5f);
        s->SetIsTrigger(true);
        holder = GameObject::Create("Holder");
        holder->transform()->SetPosition({0, 0, 0});
        holder->AddComponent<Rigidbody>()->SetIsKinematic(true);
        mover->SetActive(false);
    }
    Steps(3);
    ASSERT_TRUE(rockLog->calls.empty()) << rockLog->calls.front();

    if (how == "KinematicTurnsDynamic")
        rb->SetIsKinematic(false);
    else if (how == "SolidTurnsTrigger")
        mover->GetComponent<BoxCollider>()->SetIsTrigger(true);
    else
        rock->transform()->GetChild(0)->SetParent(holder->transform());
    Steps(1);
    ASSERT_FALSE(rockLog->calls.empty());
    EXPECT_EQ(rockLog->calls.front(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, FilterChangeTest,
                         ::testing::Values(FilterChangeCase{"KinematicTurnsDynamic", "Hit:Mover"},
                                           FilterChangeCase{"SolidTurnsTrigger", "Enter:Mover"},
                                           FilterChangeCase{"ToOtherBody", "Enter:Sensor"}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace phystest
