// What reaches the screen (offscreen GL): a UI effect and a scene effect drawn with their image,
// a planar shadow switched off by NoShadow, and screen captures with and without the UI.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/widgets/visual/Particle2DQrix.h"
#include "core/widgets/visual/Particle2DSystem.h"
#include "core/widgets/visual/PlarShadow.h"
#include "core/widgets/visual/QPXShotScreen.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

// Starts the graphics at most once per process and remembers the outcome, so after a failure every
// later test is skipped without another attempt.
bool EnsureGL()
{
    static int tried = 0; // 0 not yet, 1 ok, 2 failed
    if (tried == 0)
    {
        GraphicsConfig c;
        c.mode = GraphicsMode::Offscreen;
        c.width = 64;
        c.height = 64;
        tried = Graphics::Init(c) ? 1 : 2;
    }
    // Done on each call and not just the first, so every test begins at 64 x 64 whatever size an
    // earlier one left. The pixel positions in the tests depend on it.
    if (tried == 1)
        Screen::SetResolution(64, 64, false);
    return tried == 1;
}

// Compares red, green and blue; alpha is left out, so two colours that differ in alpha alone count
// as equal.
bool Near(Color32 a, Color32 b, int tol = 2)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol;
}

const Color32 kRed(255, 0, 0), kGreen(0, 255, 0), kBlack(0, 0, 0), kWhite(255, 255, 255);

class EffectPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from this SetUp() alone. A derived fixture that calls it has to ask
        // IsSkipped() before it goes on.
        if (!EnsureGL())
            GTEST_SKIP() << "no GL context (offscreen driver unavailable)";
        // Without multisampling a pixel is not blended with what lies beside it at an edge.
        QualitySettings::SetAntiAliasing(0);
    }
    void Draw()
    {
        app.Step(1.0f / 60.0f);
        // Reads the frame just drawn and replaces the earlier pixels. A failure here leaves Draw()
        // but not the test that called it.
        ASSERT_TRUE(Graphics::ReadPixels(width, height, pixels));
    }
    // Rows lie one after another, width pixels each. There is no range check, and Draw() must have
    // filled the pixels before.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // A camera at y = 10 looking down on x/z in -4..4 (8 px a unit).
    Camera* TopCamera(const Color& background = Color(0, 0, 0, 1))
    {
        // The orthographic size is half the height of the view: 4 gives 8 units over 64 pixels.
        // World x therefore lands in column 32 + 8x, which is how the tests pick their pixels.
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(4);
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(background);
        go->transform()->SetPosition({0, 10, 0});
        go->transform()->SetEulerAngles({90, 0, 0});
        return cam;
    }

    // Red, still particles far bigger than the screen.
    static Particle2DConfig Cover()
    {
        Particle2DConfig c;
        c.texture = std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255));
        c.maxParticles = 4;
        // Ten seconds outlast the few frames a test draws, and equal start and end values make the
        // picture independent of a particle's age.
        c.lifespan = 10;
        c.lifespanVariance = 0;
        c.startSize = c.endSize = 400;
        c.startSizeVariance = c.endSizeVariance = 0;
        c.speed = c.speedVariance = 0;
        c.startColor = c.endColor = Color(1, 0, 0, 1);
        return c;
    }

    App app;
    int width = 0, height = 0;
    std::vector<Color32> pixels;
};

TEST_F(EffectPixels, QrixDrawsOnItsCanvasUntilStoppedWithClear)
{
    TopCamera();
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::CreateWith<RectTransform>("Fx", canvas->transform());
    auto* q = go->AddComponent<Particle2DQrix>();
    q->configValues = Cover();
    Draw();
    Draw();
    EXPECT_TRUE(Near(At(32, 32), kRed)) << int(At(32, 32).r) << "," << int(At(32, 32).g);
    // The particles live 10 s, so the screen turns black in the next frame because they are
    // cleared; ending the births alone would leave them on it.
    q->Stop(true);
    Draw();
    EXPECT_TRUE(Near(At(32, 32), kBlack));
}

TEST_F(EffectPixels, SystemDrawsInTheSceneWithItsImage)
{
    TopCamera();
    GameObject* go = GameObject::Create("Fx");
    go->transform()->SetEulerAngles({90, 0, 0}); // its x/y plane faces the camera
    go->transform()->SetLocalScale({0.01f, 0.01f, 0.01f}); // 100 px a unit: 4 units wide
    auto* s = go->AddComponent<Particle2DSystem>();
    s->configValues = Cover();
    s->configValues.startSize = s->configValues.endSize = 200;
    Draw();
    Draw();
    EXPECT_TRUE(Near(At(32, 32), kRed));
    // Column 2 is (2 - 32) / 8 = -3.75 units, beyond the effect's edge at -2.
    EXPECT_TRUE(Near(At(2, 32), kBlack)) << "2 units each side of the centre, no more";
    // Black particles drawn through the image: the image's pixels reach the screen.
    s->configValues.texture->Reinitialize(4, 4, Color32(0, 255, 0, 255));
    s->configValues.texture->Apply();
    Draw();
    EXPECT_TRUE(Near(At(32, 32), Color32(0, 0, 0))) << "red particle x green image";
}

TEST_F(EffectPixels, PlarShadowCastsAlongTheBattleLightAndNoShadowRemovesIt)
{
    TopCamera();
    GameObject* ground = CreatePrimitive(PrimitiveType::Cube);
    // With a height of 1 the top face lies at y = 0, and 8 x 8 units fill the camera's view. The
    // unlit material keeps the ground white, so a darker pixel can come from the shadow alone.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->transform()->SetLocalScale({8, 1, 8});
    ground->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    GameObject* light = GameObject::Create("Light");
    light->AddComponent<Light>();
    light->transform()->SetEulerAngles({45, 90, 0}); // along (1, -1, 0)
    // Given before the first frame is drawn, as the shadow's direction comes from this transform.
    PlarShadow::SetBattleLight(light->transform());

    GameObject* model = CreatePrimitive(PrimitiveType::Cube); // lit, y 0.5..1.5
    model->transform()->SetPosition({0, 1, 0});
    auto* shadow = model->AddComponent<PlarShadow>();
    // The shadow is told which renderers cast it; here it is the model's own.
    shadow->_mRendererList = {model->GetComponent<MeshRenderer>()};
    Draw();
    // At 45 degrees a point's shadow moves along x by its height: the top edge at x = 0.5, y = 1.5
    // lands at x = 2. The model itself covers up to 0.5, so 1.25 is shadowed ground that the
    // camera can see.
    const int sx = 32 + 10, sz = 32; // x = 1.25, beside the model
    EXPECT_LT(At(sx, sz).r, 170) << "the shadow darkens the ground beside the model";
    // Column 18 is x = -1.75, outside the model and on the side the light comes from.
    EXPECT_TRUE(Near(At(32 - 14, sz), kWhite)) << "nothing against the light";
    shadow->NoShadow();
    Draw();
    EXPECT_TRUE(Near(At(sx, sz), kWhite));
}

class ShotPixels : public EffectPixels
{
protected:
    void SetUp() override
    {
        EffectPixels::SetUp();
        // The base SetUp() is an ordinary call here, so its skip does not end this function. Going
        // on would change the assets path and the clock for a test that does not run.
        if (IsSkipped())
            return;
        // The assets path is shared by the whole process, so the old one is kept and put back in
        // TearDown().
        savedAssets = Application::assetsPath();
        dir = testsupport::MakeTempDir("shots");
        Application::SetAssetsPath(dir / "assets");
        // The shot file is named after the clock's seconds, so a fixed clock gives a known name.
        // It lands beside the assets folder, in the test's own directory.
        Clock::Set(1700000000);
    }
    void TearDown() override
    {
        // TearDown() also runs after a skipped SetUp(). The saved path is empty then and must not
        // be set.
        if (!savedAssets.empty())
            Application::SetAssetsPath(savedAssets);
        Clock::UseReal();
    }
    // A green camera picture under a red overlay over the top half.
    void Scene()
    {
        TopCamera(Color(0, 1, 0, 1));
        // Covers rows 32 to 63, so row 60 tells whether the UI is in the picture, while row 5
        // shows the camera's green in both cases.
        overlay.batch.AddRect(Rect(0, 32, 64, 32), Color::red());
    }
    std::filesystem::path savedAssets, dir;
    DrawLayer2D overlay;
};

TEST_F(ShotPixels, ShotScreenUIHoldsTheUIAndShotScreenOnlyTheCamera)
{
    Scene();
    auto* shot = GameObject::Create("Shot")->AddComponent<QPXShotScreen>();
    Draw();
    const std::filesystem::path file = dir / "1700000000.png";
    struct Case
    {
        bool ui;
        Color32 top;
    };
    for (Case k : {Case{true, kRed}, Case{false, kGreen}})
    {
        // The clock stands still, so both cases write the same name. Without the removal the
        // second could pass on the first one's image.
        std::filesystem::remove(file);
        if (k.ui)
            shot->ShotScreenUI();
        else
            shot->ShotScreen();
        EXPECT_FALSE(std::filesystem::exists(file)) << "written at the end of a frame, not at once";
        // The picture is taken while frames are drawn, so the request needs some of them before
        // the file can be read.
        for (int i = 0; i < 4; ++i)
            Draw();
        EXPECT_EQ(shot->lastShot(), file);
        int w = 0, h = 0;
        std::vector<Color32> img;
        ASSERT_TRUE(ReadImageFile(file, w, h, img)) << "ui " << k.ui;
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 64);
        // Image rows count from the bottom here: 60 lies in the half that the overlay covers.
        EXPECT_TRUE(Near(img[static_cast<size_t>(60) * w + 5], k.top)) << "ui " << k.ui;
        EXPECT_TRUE(Near(img[static_cast<size_t>(5) * w + 5], kGreen)) << "ui " << k.ui;
    }
}
} // namespace
