// Units steered with MovePosition against walls, and what the solver must still do around them.
#include "fixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace phystest
{
namespace
{
// Moves its body a fixed distance each fixed step along dir, as the battle's units are steered.
class Driver : public Behaviour
{
public:
    Vector3 dir{0, 0, 1};
    float speed = 5;
    void FixedUpdate() override
    {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + dir * (speed * Time::fixedDeltaTime()));
    }
};

// A tank-sized unit: 1 wide, 1.4 long, planar, frictionless, as the battle builds them.
Rigidbody* Unit(const std::string& name, Vector3 pos)
{
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kUnit);
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::PlanarYaw);
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1.4f});
    box->SetFriction(0);
    return rb;
}

struct WallCase
{
    float speed;
    float thickness;
    bool slanted; // driven at 45 degrees: it must slide along the face, not stick to it
};

void PrintTo(const WallCase& w, std::ostream* os)
{
    *os << w.speed << " u/s, wall " << w.thickness << (w.slanted ? ", slanted" : "");
}

class WallTest : public PhysicsTest, public ::testing::WithParamInterface<WallCase>
{
};

TEST_P(WallTest, DrivenUnitStaysAtTheFaceAndNeverCrosses)
{
    const WallCase w = GetParam();
    constexpr float kWallZ = 4;
    const float face = kWallZ - w.thickness / 2;
    Box("Wall", {0, 0, kWallZ}, {40, 2, w.thickness}, kObs);
    Rigidbody* rb = Unit("Unit", {0, 0, 0});
    auto* driver = rb->gameObject()->AddComponent<Driver>();
    driver->speed = w.speed;
    driver->dir = w.slanted ? Vector3(1, 0, 1).normalized() : Vector3(0, 0, 1);

    float deepest = -1e9f;
    for (int frame = 0; frame < 100; ++frame)
    {
        Steps(1);
        float front = rb->transform()->position().z + 0.7f;
        deepest = std::max(deepest, front - face);
        ASSERT_LT(rb->transform()->position().z, kWallZ) << "crossed at frame " << frame;
    }
    EXPECT_LE(deepest, 0.05f);
    // It did reach the wall and rests against it.
    EXPECT_NEAR(rb->transform()->position().z + 0.7f, face, 0.05f);
    if (w.slanted)
    {
        // About two seconds along the face at the speed's share parallel to it.
        float along = rb->transform()->position().x;
        EXPECT_GT(along, w.speed * 0.7071f * 2 * 0.8f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallTest,
                         ::testing::Values(WallCase{5, 0.5f, false}, WallCase{6, 0.5f, false},
                                           WallCase{10, 0.5f, false}, WallCase{5, 1.0f, false},
                                           WallCase{6, 1.0f, false}, WallCase{10, 1.0f, false},
                                           WallCase{6, 0.5f, true}, WallCase{10, 0.5f, true}));

TEST_F(PhysicsTest, UnitPushingAnotherIntoAWallLeavesBothOnTheirSide)
{
    Box("Wall", {0, 0, 4}, {40, 2, 0.5f}, kObs);
    Rigidbody* pushed = Unit("Pushed", {0, 0, 2});
    Rigidbody* pusher = Unit("Pusher", {0, 0, 0.5f});
    pusher->gameObject()->AddComponent<Driver>()->speed = 6;
    for (int frame = 0; frame < 100; ++frame)
    {
        Steps(1);
        ASSERT_LT(pushed->transform()->position().z + 0.7f, 3.75f + 0.1f) << "frame " << frame;
        ASSERT_LT(pusher->transform()->position().z, pushed->transform()->position().z);
    }
    // Pressed together against the face, not sunk in.
    EXPECT_NEAR(pushed->transform()->position().z + 0.7f, 3.75f, 0.1f);
    EXPECT_NEAR(pushed->transform()->position().z - pusher->transform()->position().z, 1.4f, 0.1f);
}

TEST_F(PhysicsTest, UnitsMadeInsideEachOtherPartQuicklyButWithoutAJump)
{
    Rigidbody* a = Unit("A", {0, 0, 0});
    Rigidbody* b = Unit("B", {0, 0, 0.5f}); // 0.9 deep
    a->gameObject()->AddComponent<Driver>()->speed = 0; // steered, standing still
    float gap = 0.5f;
    for (int frame = 0; frame < 15; ++frame)
    {
        Steps(1);
        float now = b->transform()->position().z - a->transform()->position().z;
        // Each body's push is capped at 10 u/s: at most 0.4 a step between the two.
        EXPECT_LE(now - gap, 0.4f + 1e-3f) << "frame " << frame;
        gap = now;
    }
    EXPECT_GT(gap, 1.4f - 0.05f);
}

TEST_F(PhysicsTest, MovedUnitsStillPushEachOtherAndKinematicMovesStillPassWalls)
{
    // A unit steered into a resting one shoves it along: the sweep stops only at walls.
    Rigidbody* resting = Unit("Resting", {0, 0, 2});
    Rigidbody* mover = Unit("Mover", {0, 0, 0});
    mover->gameObject()->AddComponent<Driver>()->speed = 5;
    Steps(50);
    EXPECT_GT(resting->transform()->position().z, 3.5f);

    // A kinematic body is not stopped by a wall: it goes where it is moved.
    Box("Wall", {10, 0, 2}, {1, 2, 0.5f}, kObs);
    GameObject* k = Box("Kinematic", {10, 0, 0}, {1, 1, 1}, kUnit);
    auto* krb = k->AddComponent<Rigidbody>();
    krb->SetIsKinematic(true);
    for (int i = 1; i <= 40; ++i)
    {
        krb->MovePosition({10, 0, 0.1f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_NEAR(k->transform()->position().z, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, StackedBoxesDropAndSettle)
{
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<Rigidbody*> stack;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* go = Box("Crate", {0, 0.6f + 1.1f * static_cast<float>(i), 0}, {1, 1, 1});
        stack.push_back(go->AddComponent<Rigidbody>());
    }
    Steps(150);
    for (int i = 0; i < 4; ++i)
    {
        Vector3 p = stack[static_cast<size_t>(i)]->transform()->position();
        EXPECT_NEAR(p.y, 0.5f + static_cast<float>(i), 0.05f) << "crate " << i;
        EXPECT_NEAR(p.x, 0, 0.05f);
        EXPECT_LT(stack[static_cast<size_t>(i)]->velocity().magnitude(), 0.05f);
    }
}
} // namespace
} // namespace phystest
