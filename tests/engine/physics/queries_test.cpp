/*
 * Builds small scenes of boxes, spheres, capsules and point meshes, then compares what the Physics
 * queries and the collider bounds report with distances that can be worked out by hand from
 * positions and sizes. A scene is usually set up, stepped once and then queried; the tests on
 * joining and leaving and on bounds skip that step on purpose, to check what is visible at once.
 * The shared unit helper spreads one body's colliders over a root and two children, so a hit's
 * collider and its transform can differ. Its wide trigger sensor surrounds the solid parts, so the
 * trigger argument of a query decides what is met first.
 */
#include "fixture.h"

#include <algorithm>

namespace phystest
{
namespace
{
using QueryTest = PhysicsTest;

// A unit: dynamic body on the root with a box, a sphere on a child, and a trigger sensor on another.
GameObject* Unit(const std::string& name, Vector3 pos)
{
    // Relative to pos, the box spans y -1 to 1 and the head y 1.1 to 1.9, which leaves a gap of
    // 0.1 between them. Tests choose ray heights by these numbers, so a change of size here shifts
    // their expected hits.
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kUnit);
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    // Without gravity the unit stays at pos through the steps, so the expected distances hold.
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::PlanarYaw);
    go->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
    GameObject* head = GameObject::Create("Head", go->transform());
    head->SetLayer(kUnit);
    head->transform()->SetLocalPosition({0, 1.5f, 0});
    head->AddComponent<SphereCollider>()->SetRadius(0.4f);
    GameObject* sensor = GameObject::Create("Sensor", go->transform());
    sensor->SetLayer(kUnit);
    // A radius of 3 encloses both the box and the head. For a unit at z 10, a ray along its centre
    // line would enter the sensor at z 7, well before the box face at z 9.5.
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetRadius(3);
    s->SetIsTrigger(true);
    return go;
}

TEST_F(QueryTest, RayTowardUnitBehindWallReportsTheWall)
{
    GameObject* wall = Box("Wall", {0, 1, 5}, {4, 2, 0.5f}, kObs);
    GameObject* unit = Unit("Enemy", {0, 1, 10});
    Steps(1);
    uint32_t mask = LayerMask::GetMask({"Obs", "Unit"});

    RaycastHit hit;
    // The wall is centred at z 5 and 0.5 thick, so its near face is at 5 - 0.25 = 4.75. The normal
    // points back along the ray.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, mask, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider(), wall->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance(), 4.75f, 1e-3f);
    EXPECT_NEAR(hit.point().z, 4.75f, 1e-3f);
    EXPECT_NEAR(hit.normal().z, -1.0f, 1e-4f);
    // The wall has no rigidbody, so the hit falls back to the collider's own transform.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), wall->transform());

    // Without the wall's layer the ray reaches the unit; a hit on a body reports the body's transform.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Unit"}),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider(), unit->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance(), 9.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), unit->GetComponent<Rigidbody>());

    // The head sits on a child object: the hit names the child's collider but the unit's transform.
    ASSERT_TRUE(Physics::Raycast({0, 2.5f, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask({"Unit"}),
                                 QueryTriggerInteraction::Ignore));
    // At y 2.5 the ray clears the box top at y 2 and goes through the head's centre.
    EXPECT_EQ(hit.collider()->gameObject()->name, "Head");
    EXPECT_EQ(hit.transform(), unit->transform());

    // Short of the wall: nothing.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 4.5f, mask));
    // The battle's sight check: a line between the two is blocked.
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, unit->transform()->position(), LayerMask::GetMask({"Obs"})));
}

TEST_F(QueryTest, RayOverALowWallPasses)
{
    struct Case
    {
        float rayHeight;
        const char* firstHit;
    };
    // The wall's top is at y 1, so 0.99 just hits it and 1.2 passes over to the unit's box, which
    // reaches y 2. The ray at 3.5 clears the head's top at y 2.9.
    const Case cases[] = {{0.5f, "Low"}, {0.99f, "Low"}, {1.2f, "Enemy"}, {3.5f, ""}};
    Box("Low", {0, 0.5f, 5}, {4, 1, 0.5f}, kObs);
    Unit("Enemy", {0, 1, 10});
    Steps(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rayHeight);
        RaycastHit hit;
        // Triggers must be ignored here: the sensor reaches up to y 4, so even the ray at 3.5
        // would cross it.
        bool any = Physics::Raycast({0, c.rayHeight, 0}, {0, 0, 1}, hit, 50,
                                    LayerMask::GetMask({"Obs", "Unit"}), QueryTriggerInteraction::Ignore);
        // A name that starts with the terminator means no hit is expected; the name check below is
        // then skipped.
        EXPECT_EQ(any, c.firstHit[0] != 0);
        if (any)
        {
            EXPECT_EQ(hit.transform()->gameObject()->name, c.firstHit);
        }
    }
}

TEST_F(QueryTest, TriggersAndStartingInside)
{
    GameObject* zone = Box("Zone", {0, 0, 3}, {1, 1, 1}, kZone, true);
    GameObject* wall = Box("Wall", {0, 0, 6}, {1, 1, 1}, kObs);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider()->gameObject(), zone);
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider()->gameObject(), wall);
    // The next call passes no trigger argument and so follows this static setting. It is put back
    // afterwards because it outlives the call.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider()->gameObject(), wall);
    Physics::SetQueriesHitTriggers(true);

    // A ray that starts inside a collider does not hit it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 6}, {0, 0, -1}, hit, 20, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    // Going backwards from the wall's centre, the ray meets the zone's far face at z 3.5, not the
    // wall at distance 0.
    EXPECT_EQ(hit.collider()->gameObject(), zone);
    // Layer 2 ("Ignore Raycast") is left out by default.
    wall->SetLayer(2);
    Steps(1);
    // Five units from z 10 end at z 5: far enough to cross the wall, whose face is at z 6.5, but
    // short of the zone. Only the wall's layer can make this miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 5.0f));
}

TEST_F(QueryTest, RaycastAllIsSortedByDistance)
{
    // Created out of order, so that creation order can't pass for distance order.
    Box("C", {0, 0, 9}, {1, 1, 1});
    Box("A", {0, 0, 3}, {1, 1, 1});
    Box("B", {0, 0, 6}, {1, 1, 1});
    Box("Off", {5, 0, 6}, {1, 1, 1});
    Steps(1);
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider()->gameObject()->name, "A");
    EXPECT_EQ(hits[1].collider()->gameObject()->name, "B");
    EXPECT_EQ(hits[2].collider()->gameObject()->name, "C");
    EXPECT_NEAR(hits[1].distance(), 5.5f, 1e-3f);
    // B's near face is at 5.5, just inside the limit of 5.6, while C's is at 8.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5.6f).size(), 2u);
}

TEST_F(QueryTest, OverlapSphereReturnsEachColliderOfAUnitOnce)
{
    GameObject* unit = Unit("Enemy", {0, 0, 0});
    Box("Far", {20, 0, 0}, {1, 1, 1});
    Steps(1);
    // The nearest point of the box is 0.7 from the sphere's centre. The head's centre is 1.3 away,
    // against radii that add up to 1.4, so it overlaps by only 0.1.
    auto found = Physics::OverlapSphere({1.2f, 1, 0}, 1.0f);
    ASSERT_EQ(found.size(), 2u); // box and head; the sensor is a trigger
    // The order is checked too: the root's collider comes before the child's.
    EXPECT_EQ(found[0], unit->GetComponent<BoxCollider>());
    EXPECT_EQ(found[1]->gameObject()->name, "Head");

    auto withTriggers =
        Physics::OverlapSphere({1.2f, 1, 0}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
    // The sensor joins only when triggers are asked for; the call above, which leaves that open,
    // is expected to omit it.
    EXPECT_EQ(withTriggers.size(), 3u);
    // Just apart: nothing.
    EXPECT_TRUE(Physics::OverlapSphere({1.6f, 0, 0}, 1.0f).empty());
    // By layer.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask({"Obs"})).empty());
}

TEST_F(QueryTest, CheckSphereFindsObstacleLayersOnly)
{
    Box("Rock", {0, 0, 0}, {2, 2, 2}, kObs);
    Box("Grass", {5, 0, 0}, {2, 2, 2});
    Steps(1);
    uint32_t obs = LayerMask::GetMask({"Obs"});
    struct Case
    {
        Vector3 at;
        float radius;
        bool blocked;
    };
    // The rock's side is at x 1. A radius of 0.5 reaches 0.9 from x 1.4, which overlaps, but 1.1
    // from x 1.6, which doesn't. The first case lies wholly within the rock, so the volume counts
    // and not just the surface.
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, true},    // inside
        {{1.4f, 0, 0}, 0.5f, true}, // touching the side
        {{1.6f, 0, 0}, 0.5f, false},
        {{5, 0, 0}, 1.0f, false}, // not an obstacle layer
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, obs), c.blocked) << c.at << " r " << c.radius;
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsIn)
{
    Box("Start", {0, 0, 0}, {2, 2, 2});
    Box("Ahead", {0, 0, 8}, {2, 2, 2});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider()->gameObject()->name, "Ahead");
    // Distance is how far the sphere's centre travels: the face at z 7 less the radius of 0.5. The
    // hit point lies on the face itself, hence 7 below.
    EXPECT_NEAR(hit.distance(), 6.5f, 1e-2f);
    EXPECT_NEAR(hit.point().z, 7.0f, 1e-2f);
    EXPECT_NEAR(hit.normal().z, -1.0f, 1e-3f);
    // After 6 units the sphere's front is at z 6.5, still 0.5 short of the face.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 6.0f));
    // A wide sphere grazes what a ray beside it misses.
    EXPECT_FALSE(Physics::Raycast({1.3f, 0, 3}, {0, 0, 1}, 20.0f));
    // The boxes end at x 1. The ray at 1.3 misses, but the sphere reaches in to 0.8.
    EXPECT_TRUE(Physics::SphereCast({1.3f, 0, 3}, 0.5f, {0, 0, 1}, hit, 20));
}

TEST_F(QueryTest, CollidersJoinAndLeaveQueriesAtOnce)
{
    GameObject* rock = Box("Rock", {0, 0, 5}, {1, 1, 1});
    // No step has run yet: a new collider must be found straight away, and a disabled one must be
    // gone just as soon.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    rock->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // A collider of a body, removed before the body is rebuilt.
    GameObject* unit = Unit("Enemy", {0, 0, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerMask::GetMask({"Unit"}),
                                 QueryTriggerInteraction::Ignore));
    Steps(1);
    unit->GetComponent<BoxCollider>()->SetEnabled(false);
    unit->transform()->Find("Head")->gameObject()->SetActive(false);
    // The ray at y 0 runs below the head, so the box is the solid part it would have met.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerMask::GetMask({"Unit"}),
                                  QueryTriggerInteraction::Ignore));
    // Moved by its transform: seen after SyncTransforms (or the next step).
    rock->GetComponent<BoxCollider>()->SetEnabled(true);
    rock->transform()->SetPosition({10, 0, 5});
    // Keeps the unit, whose sensor is still active around z 5, out of the checks on the rock.
    const uint32_t rocks = LayerMask::GetMask({"Default"});
    // The transform has moved but the queries still see the rock at x 0 until the sync.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, rocks));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, rocks));
    EXPECT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, 20.0f, rocks));
}

TEST_F(QueryTest, BoundsFollowTheShapeAndPose)
{
    GameObject* go = Box("Box", {1, 2, 3}, {2, 1, 4});
    auto* box = go->GetComponent<BoxCollider>();
    EXPECT_EQ(box->bounds().center, Vector3(1, 2, 3));
    EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 4));
    go->transform()->SetEulerAngles({0, 90, 0});
    go->transform()->SetLocalScale({2, 1, 1});
    // Scale applies before rotation: local size (2, 1, 4) becomes (4, 1, 4), and the quarter turn
    // swaps x and z. No step or sync comes between the change and the read.
    EXPECT_EQ(box->bounds().size(), Vector3(4, 1, 4));
    box->SetCenter({0, 0, 1}); // local +z turns into world +x
    EXPECT_EQ(box->bounds().center, Vector3(2, 2, 3));

    auto* capsule = GameObject::Create("Capsule")->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetHeight(3);
    capsule->SetRadius(0.5f);
    // The height includes the round caps, so the length along x is 3 and not 3 plus a diameter.
    EXPECT_EQ(capsule->bounds().size(), Vector3(3, 1, 1));
    auto* mesh = GameObject::Create("Mesh")->AddComponent<MeshCollider>();
    mesh->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    EXPECT_EQ(mesh->bounds().size(), Vector3(1, 2, 3));
    // Off: empty.
    box->SetEnabled(false);
    EXPECT_EQ(box->bounds().size(), Vector3::zero());
}

TEST_F(QueryTest, ShapesAreHitWhereTheyAre)
{
    // Each shape kind, turned and offset, is met where its surface is.
    GameObject* cap = GameObject::Create("Capsule");
    cap->transform()->SetPosition({0, 0, 10});
    auto* c = cap->AddComponent<CapsuleCollider>();
    c->SetDirection(2);
    c->SetHeight(4);
    c->SetRadius(0.5f);
    GameObject* mesh = GameObject::Create("Mesh");
    mesh->transform()->SetPosition({5, 0, 10});
    mesh->transform()->SetLocalScale({2, 2, 2});
    mesh->AddComponent<MeshCollider>()->SetPoints(
        {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({-5, 0, 10});
    auto* s = ball->AddComponent<SphereCollider>();
    // The offset puts the centre at z 9. The radius is never set, so the expected 8.5 below relies
    // on a default of 0.5.
    s->SetCenter({0, 0, -1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance(), 8.0f, 1e-3f); // capsule along z, 4 long: its cap tip at z 8
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
    // Corners at 1 scale to 2, which puts the near face at 10 - 2 = 8.
    EXPECT_NEAR(hit.distance(), 8.0f, 2e-2f); // hull of a 2-cube scaled by 2
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance(), 8.5f, 1e-3f);
}
} // namespace
} // namespace phystest
