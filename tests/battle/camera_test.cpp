// The battle camera: the sideways band by screen shape, the orthographic fit, following the hero and
// the shake.
#include <gtest/gtest.h>

#include "battle/camera/CameraFollower.h"
#include "engine/render/Camera.h"
#include "battle_fixture.h"

namespace
{
using namespace battletest;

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
        Screen::SetResolution(c.width, c.height, false);
        TankGameManager* m = LoadBattle();
        CameraFollower* rig = CameraFollower::Instance();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->edge(), c.edge);
        EXPECT_EQ(rig->transform()->Find("Canvas"), nullptr) << "the fitting canvas is gone";
        // The canvas fit shows 7.5 world units across whatever the screen.
        float ortho = rig->WorldCamera()->orthographicSize();
        EXPECT_NEAR(ortho * c.width / c.height, 3.75f, 0.05f);

        Tank* hero = m->leader.get();
        hero->transform()->SetPosition(Vector3(10, 0, -5));
        Frame();
        EXPECT_NEAR(rig->transform()->position().x, c.edge, 1e-4);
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
    Vector3 rest = rig->transform()->position();
    rig->Shake(0.2f);
    Frame();
    EXPECT_GT((rig->transform()->position() - rest).magnitude(), 0.1f);
    Run(0.22f);
    EXPECT_GT(rig->shake(), 0.002f) << "still shaking";
    Run(0.05f);
    EXPECT_LE(rig->shake(), 0.002f);
    Frame();
    EXPECT_NEAR((rig->transform()->position() - rest).magnitude(), 0, 1e-4);

    rig->Shake(0.2f);
    Frame();
    rig->Shake(0.05f);
    EXPECT_EQ(rig->shake(), 0.05f) << "replaced, not added";

    // A dead hero leaves the camera where it is.
    Vector3 at = rig->transform()->position();
    m->leader->Hide();
    m->leader->IsDead = true;
    Frames(3);
    EXPECT_EQ(rig->transform()->position().x, at.x);
}

TEST_F(CameraWorld, WithoutACanvasTheBandAndTheSizeStayAsDesigned)
{
    Screen::SetResolution(1080, 2340, false);
    GameObject* rigObject = GameObject::Create("Rig");
    rigObject->SetActive(false);
    GameObject* camObject = GameObject::Create("Camera", rigObject->transform());
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(7.57f);
    auto* rig = rigObject->AddComponent<CameraFollower>();
    rigObject->SetActive(true);
    Frame();
    EXPECT_EQ(rig->WorldCamera(), cam);
    EXPECT_EQ(rig->edge(), 2.5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 7.57f);
}
} // namespace
