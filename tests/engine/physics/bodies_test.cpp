#include "fixture.h"

#include <cmath>

#include "engine/core/Time.h"

namespace phystest
{
namespace
{
using BodyTest = PhysicsTest;

Rigidbody* Ball(const std::string& name, Vector3 pos, float mass = 1)
{
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return rb;
}

TEST_F(BodyTest, ImpulseWithDragDecays)
{
    Rigidbody* rb = Ball("Drop", {0, 0, 0}, 2);
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->AddForce({10, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(rb->velocity(), Vector3::zero()); // applied by the step, not at once
    float expected = 5;
    float lastX = 0;
    for (int i = 0; i < 50; ++i)
    {
        Steps(1);
        expected *= 1 - 1 * kStep;
        EXPECT_NEAR(rb->velocity().x, expected, 1e-4f) << "step " << i;
        float x = rb->transform()->position().x;
        EXPECT_GT(x, lastX);
        lastX = x;
    }
    EXPECT_LT(rb->velocity().x, 2.0f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
}

TEST_F(BodyTest, ForceModes)
{
    struct Case
    {
        ForceMode mode;
        float expectedSpeed; // after one step, mass 2, push 10
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        App::ResetWorld();
        Rigidbody* rb = Ball("B", {0, 0, 0}, 2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->AddForce({0, 0, 10}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-5f);
        Steps(1); // applied once
        EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-5f);
    }
}

TEST_F(BodyTest, GravityAndConstraints)
{
    Physics::SetGravity({0, -10, 0});
    Rigidbody* falling = Ball("Falling", {0, 10, 0});
    Rigidbody* planar = Ball("Planar", {5, 10, 0});
    planar->SetConstraints(RigidbodyConstraints::PlanarYaw);
    planar->SetVelocity({1, 3, 0});
    planar->SetAngularVelocity({2, 1, 2});
    Rigidbody* floating = Ball("Floating", {10, 10, 0});
    floating->SetUseGravity(false);
    Steps(10);
    EXPECT_NEAR(falling->velocity().y, -2.0f, 1e-4f);
    EXPECT_LT(falling->transform()->position().y, 10.0f);
    EXPECT_EQ(floating->transform()->position(), Vector3(10, 10, 0));
    // Planar: no height change (the velocity we set is filtered too), turns about y only.
    EXPECT_FLOAT_EQ(planar->transform()->position().y, 10.0f);
    EXPECT_NEAR(planar->transform()->position().x, 5.2f, 1e-3f);
    EXPECT_NEAR(planar->angularVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(planar->angularVelocity().z, 0, 1e-6f);
    EXPECT_GT(planar->angularVelocity().y, 0.9f);
    Vector3 e = planar->transform()->eulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 1, 360.0f) - 1, 0, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 1, 360.0f) - 1, 0, 1e-3f);
}

TEST_F(BodyTest, DynamicBodyLandsWithOneCollisionEnter)
{
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundLog = ground->AddComponent<Recorder>();
    Rigidbody* rb = Ball("Drop", {0, 2, 0});
    auto* dropLog = rb->gameObject()->AddComponent<Recorder>();
    Steps(150); // falls, lands, rests
    EXPECT_EQ(dropLog->calls, (std::vector<std::string>{"Hit:Ground"}));
    EXPECT_EQ(groundLog->calls, (std::vector<std::string>{"Hit:Drop"}));
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);

    const Collision& c = dropLog->collisions.at(0);
    EXPECT_EQ(c.collider(), ground->GetComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody(), nullptr);
    EXPECT_EQ(c.gameObject(), ground);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).normal().y, 1.0f, 1e-3f); // from the ground toward the ball
    EXPECT_NEAR(c.GetContact(0).point().y, 0.0f, 0.05f);
    EXPECT_EQ(c.GetContact(0).thisCollider(), rb->GetComponent<SphereCollider>());
    // Fell about 1.5 units: hit at about 5.4 units/s; the ground's view is the other way round.
    EXPECT_GT(c.relativeVelocity().y, 4.5f);
    const Collision& g = groundLog->collisions.at(0);
    EXPECT_NEAR(g.GetContact(0).normal().y, -1.0f, 1e-3f);
    EXPECT_EQ(g.rigidbody(), rb);
    EXPECT_EQ(g.gameObject(), rb->gameObject());
    EXPECT_LT(g.relativeVelocity().y, -4.5f);
}

TEST_F(BodyTest, KinematicMovesPushDynamicAndReportNoSolidContactWithStatic)
{
    GameObject* pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1});
    Rigidbody* k = pusher->AddComponent<Rigidbody>();
    k->SetIsKinematic(true);
    auto* pusherLog = pusher->AddComponent<Recorder>();
    Box("Wall", {0, 0, 30}, {1, 1, 1});
    Rigidbody* ball = Ball("Ball", {0, 0, 2});
    ball->SetUseGravity(false);
    ball->SetDrag(2); // keeps it leaning on the pusher
    for (int i = 1; i <= 60; ++i)
    {
        k->MovePosition({0, 0, 0.1f * static_cast<float>(i)});
        Steps(1);
    }
    // The transform follows the move after each step; the kinematic body has a velocity from its moves.
    EXPECT_NEAR(pusher->transform()->position().z, 6.0f, 1e-4f);
    EXPECT_NEAR(k->velocity().z, 5.0f, 1e-3f);
    EXPECT_GT(ball->transform()->position().z, 6.5f);
    EXPECT_EQ(pusherLog->Count("Hit:Ball"), 1);
    // Kinematic into static: they pass through without a call.
    for (int i = 0; i < 30; ++i)
    {
        k->MovePosition(k->position() + Vector3(0, 0, 1));
        Steps(1);
    }
    EXPECT_EQ(pusherLog->Count("Hit:Wall"), 0);
}

// A kinematic body with triggers only (a shot) stays out of Bullet; its velocity is still the one
// its last step's move implies, whenever it is read and wherever game code has put it since.
TEST_F(BodyTest, ShotVelocityIsItsLastStepsMove)
{
    GameObject* shot = Projectile("Shot", {0, 0, 0});
    Rigidbody* rb = shot->GetComponent<Rigidbody>();
    auto move = [&](Vector3 by, float yawDegrees)
    {
        rb->MovePosition(rb->position() + by);
        rb->MoveRotation(rb->rotation() * Quaternion::Euler(0, yawDegrees, 0));
        Steps(1);
    };
    constexpr float kRad = 3.14159265f / 180;
    move({0, 0, 0.1f}, 0);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-4f);
    // Unread for a few steps: only the last move counts; read twice, the same.
    move({0.1f, 0, 0}, 0);
    move({0, 0, -0.04f}, 0);
    move({0, 0.02f, 0}, 1);
    const Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 1 * kRad / kStep, 1e-3f);
    EXPECT_EQ(rb->velocity(), v);
    // Placed elsewhere by its transform after the step: still the step's move, and the next step
    // (no move) finds it at rest there.
    move({0, 0, 0.2f}, 0);
    shot->transform()->SetPosition({9, 0, 9});
    Physics::SyncTransforms();
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().magnitude(), 0, 1e-4f);
    // Let go after an unread move: it starts from rest, whatever that move was.
    move({0, 0, 0.3f}, 0);
    rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    Steps(1);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
}

TEST_F(BodyTest, KinematicSwitchAndDetectCollisions)
{
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    (void)ground;
    Rigidbody* rb = Ball("Unit", {0, 0.5f, 0});
    rb->SetIsKinematic(true);
    Steps(20);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0.5f, 0)); // no gravity on a kinematic body
    rb->SetIsKinematic(false);
    rb->SetVelocity({2, 0, 0});
    Steps(10);
    EXPECT_GT(rb->transform()->position().x, 0.3f);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f); // resting on the ground

    // Without collision detection it falls through.
    rb->SetDetectCollisions(false);
    Steps(30);
    EXPECT_LT(rb->transform()->position().y, -0.5f);
}

TEST_F(BodyTest, TeleportKeepsVelocityAndCollidersMoveWithBody)
{
    Rigidbody* rb = Ball("Unit", {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 1});
    Steps(1);
    rb->transform()->SetPosition({50, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 50.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({50, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody(), rb);

    // A collider added later to a child joins the body's compound.
    GameObject* arm = GameObject::Create("Arm", rb->transform());
    arm->transform()->SetLocalPosition({3, 0, 0});
    arm->AddComponent<BoxCollider>();
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({53, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider()->gameObject(), arm);
    EXPECT_EQ(hit.rigidbody(), rb);
    // Removing the body leaves the arm a static collider.
    DestroyImmediate(rb);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({53, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(BodyTest, RunsAreBitIdentical)
{
    auto run = [this]
    {
        App::ResetWorld();
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 8; ++i)
        {
            Rigidbody* b = Ball("B", {0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i),
                                      0.1f * static_cast<float>(i)});
            balls.push_back(b);
        }
        Steps(100);
        std::vector<float> out;
        for (Rigidbody* b : balls)
        {
            Vector3 p = b->transform()->position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    EXPECT_EQ(first, second);
}
} // namespace
} // namespace phystest
