// The battle camera: the sideways band by screen shape, the orthographic fit, following the hero and
// the shake.
#include <gtest/gtest.h>

#include <functional>

#include "battle/camera/CameraFollower.h"
#include "battle/camera/CameraPose.h"
#include "engine/render/Camera.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

// Adds nothing to BattleWorld; it only gives these tests a suite name of their own.
class CameraWorld : public BattleWorld
{
};

TEST_F(CameraWorld, TheBandIsWiderOnTallScreensAndTheCameraStaysInIt)
{
    struct Case
    {
        int width, height;
        float edge;
    };
    const Case cases[] = {{1080, 1920, 2.5f}, {1080, 2340, 3.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        // Set before the load: edge() is read straight after it, with no frame in between, so the
        // screen shape must already be in place.
        Screen::SetResolution(c.width, c.height, false);
        TankGameManager* m = LoadBattle();
        CameraFollower* rig = CameraFollower::Instance();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->edge(), c.edge);
        EXPECT_EQ(rig->transform()->Find("Canvas"), nullptr) << "the fitting canvas is gone";
        // The canvas fit shows 7.5 world units across whatever the screen.
        float ortho = rig->WorldCamera()->orthographicSize();
        // The orthographic size is half the visible height, so times width over height it is half
        // the visible width, 3.75. That means a size of about 6.67 at 1080x1920 and 8.125 at
        // 1080x2340.
        EXPECT_NEAR(ortho * c.width / c.height, 3.75f, 0.05f);

        Tank* hero = m->leader.get();
        // x = 10 lies outside both bands, so the camera must stop at the edge, 2.5 or 3.5.
        hero->transform()->SetPosition(Vector3(10, 0, -5));
        Frame();
        EXPECT_NEAR(rig->transform()->position().x, c.edge, 1e-4);
        // x = -1 is inside both bands, so the camera takes the hero's x unchanged. The offset
        // below needs that too: at x = 10 the clamp would add a sideways gap of 7.5 or 6.5 to it.
        hero->transform()->SetPosition(Vector3(-1, 0, -2));
        Frame();
        EXPECT_NEAR(rig->transform()->position().x, -1, 1e-4);
        Vector3 offset = rig->transform()->position() - hero->transform()->position();
        EXPECT_NEAR(offset.magnitude(), rig->distance, 1e-3) << "the offset measured at the first frame";
        SceneManager::LoadScene("TempScene");
        Frames(2);
    }
}

TEST_F(CameraWorld, AShakeFadesOutAQuarterSecondLaterAndANewOneReplacesIt)
{
    TankGameManager* m = LoadBattle();
    CameraFollower* rig = CameraFollower::Instance();
    Frame();
    // Taken after a frame of following, with the hero standing still from here on, so any later
    // distance from it is the shake alone.
    Vector3 rest = rig->transform()->position();
    rig->Shake(0.2f);
    Frame();
    EXPECT_GT((rig->transform()->position() - rest).magnitude(), 0.1f);
    // The two runs bracket the quarter second: at 0.22 s the shake is above 0.002, and by 0.27 s
    // it has dropped to that or less.
    Run(0.22f);
    EXPECT_GT(rig->shake(), 0.002f) << "still shaking";
    Run(0.05f);
    EXPECT_LE(rig->shake(), 0.002f);
    // The position gets one more frame after the value has faded, so that it is placed without the
    // shake before it is compared.
    Frame();
    EXPECT_NEAR((rig->transform()->position() - rest).magnitude(), 0, 1e-4);

    rig->Shake(0.2f);
    Frame();
    // Weaker than the first and sent while that one still runs: a sum would come out above 0.05.
    rig->Shake(0.05f);
    EXPECT_EQ(rig->shake(), 0.05f) << "replaced, not added";

    // A dead hero leaves the camera where it is.
    Vector3 at = rig->transform()->position();
    m->leader->Hide();
    m->leader->IsDead = true;
    // The 0.05 shake was started just before the death, yet x must stay exactly equal over three
    // frames.
    Frames(3);
    EXPECT_EQ(rig->transform()->position().x, at.x);
}

TEST_F(CameraWorld, WithoutACanvasTheBandAndTheSizeStayAsDesigned)
{
    // The tall screen on which the battle's own rig gets a band of 3.5, so 2.5 below shows that
    // nothing was adapted.
    Screen::SetResolution(1080, 2340, false);
    GameObject* rigObject = GameObject::Create("Rig");
    // Kept inactive until the child camera and the follower are both in place, so the follower
    // starts up with a camera to find.
    rigObject->SetActive(false);
    GameObject* camObject = GameObject::Create("Camera", rigObject->transform());
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // Differs from the 8.125 that the fit would give on this screen, so an unwanted fit would
    // show.
    cam->SetOrthographicSize(7.57f);
    auto* rig = rigObject->AddComponent<CameraFollower>();
    rigObject->SetActive(true);
    Frame();
    EXPECT_EQ(rig->WorldCamera(), cam);
    EXPECT_EQ(rig->edge(), 2.5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 7.57f);
}

// A kept pose stands for a camera's chain to its root, which transforms and their local values:
// every change to the chain must show, and a change elsewhere in the camera's tree must not
// count as one (the HUD keeps its mappings on that).
TEST_F(CameraWorld, AKeptCameraPoseFollowsEveryChangeOfTheCamerasTree)
{
    // The chain under test is Lens, Arm, Rig. Other hangs from the same root but off the chain,
    // and Spare is a second root that can carry the arm.
    GameObject* rig = GameObject::Create("Rig");
    GameObject* arm = GameObject::Create("Arm", rig->transform());
    GameObject* lens = GameObject::Create("Lens", arm->transform());
    GameObject* other = GameObject::Create("Other", rig->transform());
    GameObject* spare = GameObject::Create("Spare");
    Camera* cam = lens->AddComponent<Camera>();
    Transform* t = lens->transform();
    auto move = [](Transform* x, const Vector3& by) { x->SetLocalPosition(x->localPosition() + by); };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        // What Same() must answer after the change: true if the pose read before it still holds.
        bool same;
    };
    // The changes run in this order on one tree, each starting from what the previous ones left,
    // so moving an entry can change what it tests.
    const Change changes[] = {
        {"nothing", [] {}, true},
        {"the camera moves", [&] { move(t, Vector3(0.5f, 0, 0)); }, false},
        {"the camera turns", [&] { t->SetLocalRotation(Quaternion::Euler(0, 10, 0)); }, false},
        {"the camera grows", [&] { t->SetLocalScale(Vector3(2, 2, 2)); }, false},
        {"what carries it moves", [&] { move(arm->transform(), Vector3(0, 1, 0)); }, false},
        {"the tree's root moves", [&] { move(rig->transform(), Vector3(0, 0, 3)); }, false},
        {"something else in its tree moves", [&] { move(other->transform(), Vector3(4, 0, 0)); }, true},
        {"it moves and comes back to the same values",
         [&]
         {
             // Two writes that end on the old values: the pose is judged by the values, not by
             // whether something was written.
             Vector3 at = t->localPosition();
             move(t, Vector3(1, 1, 1));
             t->SetLocalPosition(at);
         },
         true},
        {"it is carried by another tree with the same values",
         [&]
         {
             // The rig was only ever moved, not turned or scaled, so copying its position makes
             // the two roots equal in value. Passing false keeps the arm's local values, which
             // leaves the root's identity as the only difference.
             spare->transform()->SetLocalPosition(rig->transform()->localPosition());
             arm->transform()->SetParent(spare->transform(), false);
         },
         false},
        {"it is carried by its own tree again", [&] { arm->transform()->SetParent(rig->transform(), false); },
         false},
        {"it leaves every carrier", [&] { t->SetParent(nullptr, false); }, false},
    };
    CameraPose pose;
    for (const Change& c : changes)
    {
        // Read anew for every case, so that each one is measured against the state just before its
        // own change.
        pose.Read({cam}, {});
        ASSERT_TRUE(pose.Same({cam}, {})) << c.what << ": just read";
        c.apply();
        EXPECT_EQ(pose.Same({cam}, {}), c.same) << c.what;
        // Asking must not refresh the pose: a changed chain has to be reported again on the second
        // call.
        EXPECT_EQ(pose.Same({cam}, {}), c.same) << c.what << ", asked again";
    }
}
} // namespace
