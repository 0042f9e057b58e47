// What reaches the pixels: culling masks, camera order and viewports, depth, sorting, 2D layers,
// planar shadows, rim flash, the mesh program's branches, texture offset, sprites, anti-aliasing,
// screenshots and the start-up drawing before the first frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gl_fixture.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;
using rendertest::Near;

const Color32 kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

// A camera at y = 10 looking straight down, seeing x and z in -size..size.
Camera* TopCamera(float size = 4, const Color& background = Color(0, 0, 0, 1))
{
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(size);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(background);
    go->transform()->SetPosition({0, 10, 0});
    go->transform()->SetEulerAngles({90, 0, 0});
    return cam;
}

MeshRenderer* Shape(PrimitiveType type, const Vector3& pos, const Vector3& scale, const Color& c,
                    const char* shader = "Unlit")
{
    GameObject* go = CreatePrimitive(type);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* r = go->GetComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    r->SetSharedMaterial(m);
    return r;
}

class Pixels : public rendertest::GLTest
{
protected:
    Color32 Center() const { return At(width / 2, height / 2); }
    // Pixels of the last frame whose colour differs from the frame kept (alpha aside); -1 for
    // frames of other sizes.
    int Differing(const std::vector<Color32>& kept) const
    {
        if (kept.size() != pixels.size())
            return -1;
        int n = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            n += pixels[i].r != kept[i].r || pixels[i].g != kept[i].g || pixels[i].b != kept[i].b;
        return n;
    }
};

TEST_F(Pixels, CullingMaskKeepsOutTheLayersNotInIt)
{
    struct Case
    {
        uint32_t mask;
        bool drawn;
    };
    for (Case c : {Case{~0u, true}, Case{1u << 3, true}, Case{~(1u << 3), false}, Case{0u, false}})
    {
        App::ResetWorld();
        Camera* cam = TopCamera();
        cam->SetCullingMask(c.mask);
        Shape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color::red())->gameObject()->SetLayer(3);
        Draw();
        EXPECT_TRUE(Near(Center(), c.drawn ? kRed : kBlack, 1)) << "mask " << std::hex << c.mask;
    }
}

TEST_F(Pixels, CamerasDrawInDepthOrderIntoTheirViewports)
{
    Camera* a = TopCamera(4, Color(1, 0, 0, 1));
    Camera* b = TopCamera(4, Color(0, 0, 1, 1));
    b->SetRect(Rect(0.5f, 0, 0.5f, 1));
    b->SetDepth(1);
    Draw();
    EXPECT_TRUE(Near(At(8, 32), kRed, 1));
    EXPECT_TRUE(Near(At(56, 32), kBlue, 1)) << "the later camera draws into its right half";
    // Now the full-screen camera comes last and clears over the other.
    a->SetDepth(2);
    Draw();
    EXPECT_TRUE(Near(At(56, 32), kRed, 1));
}

TEST_F(Pixels, DepthClearLetsALaterCameraDrawOverTheScene)
{
    TopCamera(4, Color(0, 0, 0, 1));
    Shape(PrimitiveType::Cube, {0, 0, 0}, {8, 1, 8}, Color::red());
    Camera* overlay = TopCamera(4);
    overlay->SetDepth(1);
    overlay->SetClearFlags(CameraClearFlags::Depth);
    overlay->SetCullingMask(1u << 5);
    Shape(PrimitiveType::Cube, {0, -3, 0}, {2, 1, 2}, Color::green())->gameObject()->SetLayer(5);
    Draw();
    // The green box lies below the red slab, yet its camera drew after a depth clear.
    EXPECT_TRUE(Near(Center(), kGreen, 1));
    EXPECT_TRUE(Near(At(4, 4), kRed, 1)) << "the first camera's colour stays";
}

TEST_F(Pixels, NearerOpaqueSurfaceWinsWhateverTheOrder)
{
    for (bool nearFirst : {true, false})
    {
        App::ResetWorld();
        TopCamera();
        if (nearFirst)
            Shape(PrimitiveType::Cube, {0, 2, 0}, {2, 1, 2}, Color::green());
        Shape(PrimitiveType::Cube, {0, 0, 0}, {3, 1, 3}, Color::red());
        if (!nearFirst)
            Shape(PrimitiveType::Cube, {0, 2, 0}, {2, 1, 2}, Color::green());
        Draw();
        EXPECT_TRUE(Near(Center(), kGreen, 1)) << "near drawn first: " << nearFirst;
    }
}

TEST_F(Pixels, TransparentDrawsBySortingOrderThenFarToNear)
{
    TopCamera();
    Shape(PrimitiveType::Cube, {0, -2, 0}, {8, 1, 8}, Color::black());
    auto* lowNear = Shape(PrimitiveType::Cube, {0, 2, 0}, {4, 0.1f, 4}, Color(1, 0, 0, 0.5f), "Transparent");
    auto* highFar = Shape(PrimitiveType::Cube, {0, 0, 0}, {4, 0.1f, 4}, Color(0, 0, 1, 0.5f), "Transparent");
    // Same order: far (blue) first, then near (red) over it.
    Draw();
    Color32 byDistance = Center();
    EXPECT_GT(byDistance.r, byDistance.b);
    // A higher sorting order draws later even though it is farther.
    highFar->SetSortingOrder(1);
    Draw();
    Color32 byOrder = Center();
    EXPECT_GT(byOrder.b, byOrder.r);
    lowNear->SetSortingLayerName("UI");
    Draw();
    EXPECT_GT(Center().r, Center().b) << "a later sorting layer beats any order";
}

TEST_F(Pixels, OverlayLayersDrawOnTopInSortingOrderAndClipToTheirScissor)
{
    TopCamera();
    Shape(PrimitiveType::Cube, {0, 0, 0}, {8, 1, 8}, Color::white());
    DrawLayer2D red, green, blue;
    red.sortingOrder = 2;
    red.batch.AddRect(Rect(0, 0, 64, 64), Color::red());
    green.sortingOrder = 1;
    green.batch.AddRect(Rect(0, 0, 64, 64), Color::green());
    blue.sortingOrder = 3;
    blue.batch.SetScissor(Rect(0, 0, 32, 64));
    blue.batch.AddRect(Rect(0, 0, 64, 64), Color::blue());
    Draw();
    EXPECT_TRUE(Near(At(10, 32), kBlue, 1));
    EXPECT_TRUE(Near(At(50, 32), kRed, 1)) << "right of the scissor the higher order shows";
    red.enabled = false;
    Draw();
    EXPECT_TRUE(Near(At(50, 32), kGreen, 1));
}

TEST_F(Pixels, CameraLayerIsHiddenBehindModelsInFrontOfItsPlane)
{
    Camera* cam = TopCamera();
    DrawLayer2D canvas;
    canvas.camera = cam;
    canvas.planeDistance = 8; // y = 2
    canvas.batch.AddRect(Rect(0, 0, 64, 64), Color::green());
    Shape(PrimitiveType::Cube, {0, 4, 0}, {2, 1, 2}, Color::red());     // in front of the plane
    Shape(PrimitiveType::Cube, {2.5f, 0, 0}, {1, 1, 1}, Color::blue()); // behind it
    Draw();
    EXPECT_TRUE(Near(Center(), kRed, 1));
    EXPECT_TRUE(Near(At(52, 32), kGreen, 1)) << "the canvas covers what lies behind its plane";
}

// Untextured 2D geometry skips the texture read; the same rectangles on a white texture of their
// own, which keeps the read, draw the same pixels to the bit, in a depth-tested camera layer behind
// a model and in an overlay, opaque and translucent, between textured commands.
TEST_F(Pixels, UntexturedLayerGeometryMatchesAWhiteTextureToTheBit)
{
    Camera* cam = TopCamera(4, Color(0.1f, 0.2f, 0.3f, 1));
    Shape(PrimitiveType::Cube, {0, 4, 0}, {2, 1, 2}, Color(0.7f, 0.3f, 0.2f)); // in front of the plane
    auto stripes = std::make_shared<Texture2D>(2, 1);
    stripes->SetPixel(0, 0, Color32(250, 40, 90, 200));
    stripes->SetPixel(1, 0, Color32(20, 240, 60, 255));
    stripes->wrapMode = TextureWrapMode::Clamp;
    stripes->Apply();
    auto white = std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255));
    white->wrapMode = TextureWrapMode::Clamp;
    DrawLayer2D canvas, overlay;
    canvas.camera = cam;
    canvas.planeDistance = 8;
    auto fill = [&](const Texture2D* plain, const Texture2D* shared)
    {
        // The overlay keeps to the top rows, above the model.
        for (DrawLayer2D* layer : {&canvas, &overlay})
        {
            Batch2D& b = layer->batch;
            b.Clear();
            const bool top = layer == &overlay;
            auto at = [&](float x, float y, float w, float h)
            { return top ? Rect(x, 44 + y / 3, w, h / 3) : Rect(x, y, w, h); };
            b.AddRect(at(0, 0, 64, 60), Color(0.9f, 0.85f, 0.8f, 1), plain);
            b.AddRect(at(4, 6, 40, 30), Color(0.2f, 0.5f, 0.9f, 0.6f), shared);
            b.AddRect(at(10, 20, 30, 30), Color(1, 1, 1, 0.8f), stripes.get());
            b.AddRect(at(20, 2, 36, 50), Color(0.6f, 0.1f, 0.4f, 0.35f), plain);
        }
    };
    // Twice: the device's first frame draws with the textured program, the ones after without
    // (under ctest each test is a process of its own, so its first frame is the device's).
    fill(nullptr, Texture2D::whiteTexture().get());
    Draw();
    const std::vector<Color32> first = pixels;
    Draw();
    const std::vector<Color32> untextured = pixels;
    fill(white.get(), white.get());
    Draw();
    EXPECT_EQ(Differing(first), 0) << "the first frame";
    EXPECT_EQ(Differing(untextured), 0) << "a later frame";
    EXPECT_TRUE(Near(At(32, 32), Color32(179, 77, 51), 1)) << "the model still covers the canvas";
}

TEST_F(Pixels, PlanarShadowFallsAlongItsDirectionAndInvLenZeroHidesIt)
{
    TopCamera();
    Shape(PrimitiveType::Cube, {0, -0.5f, 0}, {8, 1, 8}, Color::white()); // ground top at y = 0
    auto* caster = Shape(PrimitiveType::Cube, {0, 2, 0}, {1, 1, 1}, Color::red(), "Lit");
    Material* m = caster->material();
    m->SetVector("_ShadowPlane", Vector4(0, 1, 0, 0));
    m->SetVector("_ShadowProjDir", Vector4(1, -1, 0, 0));
    m->SetVector("_ShadowFadeParams", Vector4(0, 10, 0.7f, 0));
    // 45 degrees from 1.5..2.5 up: the shadow covers x in about 1..3.
    const int sx = 32 + static_cast<int>(2.0f / 4 * 32), sz = 32;
    Draw();
    Color32 shaded = At(sx, sz);
    EXPECT_LT(shaded.r, 140) << "shadow darkens the ground";
    EXPECT_TRUE(Near(At(32 - 16, sz), Color32(255, 255, 255), 1)) << "nothing on the other side";
    m->SetFloat("_ShadowInvLen", 0);
    Draw();
    EXPECT_TRUE(Near(At(sx, sz), Color32(255, 255, 255), 1));
}

TEST_F(Pixels, RimPowerBrightensALitModel)
{
    TopCamera();
    GameObject* lightGo = GameObject::Create("Light");
    lightGo->AddComponent<Light>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    lightGo->transform()->SetEulerAngles({90, 0, 0});
    auto* ball = Shape(PrimitiveType::Sphere, {0, 0, 0}, {6, 6, 6}, Color(0.2f, 0.2f, 0.6f), "Lit");
    Draw();
    Color32 plain = At(32 + 20, 32);
    ball->material()->SetFloat("_RimPower", 3);
    Draw();
    Color32 flashed = At(32 + 20, 32);
    EXPECT_GT(flashed.r, plain.r + 30);
    EXPECT_GT(flashed.g, plain.g + 30);
}

// A material that takes none of the bend, radial cut and rim branches draws with a program built
// without them. Each branch still reaches its pixels, beside a plain draw in the same frame.
TEST_F(Pixels, EachMeshBranchShowsBesideAPlainDrawInOneFrame)
{
    struct Case
    {
        const char* name;
        const char* shader;
        PrimitiveType shape;
        Vector3 euler, scale;
        std::function<void(Material&)> set;
        int x; // probed at (x, 32)
        bool hidden; // the branch clears the probe (else it lights or covers it)
    };
    const Case cases[] = {
        {"rim", "Lit", PrimitiveType::Sphere, {0, 0, 0}, {6, 6, 6}, [](Material& m) { m.SetFloat("_RimPower", 3); },
         52, false},
        {"radial cut", "Unlit", PrimitiveType::Quad, {90, 0, 0}, {6, 6, 6},
         [](Material& m) { m.SetFloat("_RadiusIn", 0.3f); }, 32, true},
        {"radial fade alone", "Transparent", PrimitiveType::Quad, {90, 0, 0}, {6, 6, 6},
         [](Material& m) { m.SetFloat("_FadePower", 2); }, 32, true},
        // The top leans away from the player, out over x = 0.94.
        {"grass bend", "Unlit", PrimitiveType::Cube, {0, 0, 0}, {1, 4, 1},
         [](Material& m)
         {
             m.SetFloat("_BendRadius", 4);
             m.SetVector("_PlayerPos", Vector4(-2, 0, 0, 1));
         },
         39, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        App::ResetWorld();
        TopCamera();
        GameObject* lightGo = GameObject::Create("Light");
        lightGo->AddComponent<Light>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        lightGo->transform()->SetEulerAngles({60, 30, 0});
        // A plain lit box at x = -3, away from the subject.
        Shape(PrimitiveType::Cube, {-3, 0, 0}, {1.5f, 1.5f, 1.5f}, Color(0.8f, 0.6f, 0.4f), "Lit");
        MeshRenderer* r = Shape(c.shape, {0, 0, 0}, c.scale, Color(0.2f, 0.3f, 0.7f), c.shader);
        r->transform()->SetEulerAngles(c.euler);
        Draw();
        const Color32 box = At(8, 32), plain = At(c.x, 32);
        c.set(*r->material());
        Draw();
        const Color32 drawn = At(c.x, 32);
        EXPECT_TRUE(Near(At(8, 32), box, 0)) << "the plain box keeps its light";
        if (c.hidden)
        {
            EXPECT_GT(plain.b, 100);
            EXPECT_TRUE(Near(drawn, kBlack, 1));
        }
        else
            EXPECT_GT(drawn.b, plain.b + 30);
    }
}

// A material that takes the full program with branches that change nothing (a bend with the
// player out of reach) draws the very pixels of the plain program, lit and textured.
TEST_F(Pixels, FullMeshProgramWithIdleBranchesDrawsThePlainPixels)
{
    TopCamera();
    GameObject* lightGo = GameObject::Create("Light");
    lightGo->AddComponent<Light>()->SetColor(Color(0.6f, 0.5f, 0.4f, 1));
    lightGo->transform()->SetEulerAngles({50, 20, 0});
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->SetPixel(0, 0, kRed);
    tex->SetPixel(1, 0, kGreen);
    tex->SetPixel(0, 1, kBlue);
    tex->SetPixel(1, 1, Color32(255, 255, 255));
    tex->Apply();
    MeshRenderer* ball = Shape(PrimitiveType::Sphere, {0, 0, 0}, {6, 6, 6}, Color(0.9f, 0.8f, 0.7f), "Lit");
    ball->material()->SetMainTexture(tex);
    MeshRenderer* box = Shape(PrimitiveType::Cube, {-3, 1, 2}, {1.5f, 3, 1.5f}, Color(0.4f, 0.7f, 0.3f), "Lit");
    box->transform()->SetEulerAngles({20, 35, 10});
    Draw();
    const std::vector<Color32> plain = pixels;
    for (MeshRenderer* r : {ball, box})
    {
        r->material()->SetFloat("_BendRadius", 1);
        r->material()->SetVector("_PlayerPos", Vector4(100, 0, 100, 1));
    }
    Draw();
    EXPECT_EQ(Differing(plain), 0);
}

// Draws on the shared white skip the texture read; a white texture of its own, which keeps the
// read, draws the same pixels to the bit: lit and unlit, plain and full program, opaque and blended.
TEST_F(Pixels, DrawsOnTheSharedWhiteMatchAWhiteTextureToTheBit)
{
    TopCamera(4, Color(0.1f, 0.2f, 0.3f, 1));
    GameObject* lightGo = GameObject::Create("Light");
    lightGo->AddComponent<Light>()->SetColor(Color(0.6f, 0.5f, 0.4f, 1));
    lightGo->transform()->SetEulerAngles({50, 20, 0});
    MeshRenderer* ball = Shape(PrimitiveType::Sphere, {1, 0, 1}, {4, 4, 4}, Color(0.9f, 0.8f, 0.7f), "Lit");
    MeshRenderer* rim = Shape(PrimitiveType::Sphere, {-2, 0, -2}, {3, 3, 3}, Color(0.3f, 0.6f, 0.2f), "Lit");
    rim->material()->SetFloat("_RimPower", 2);
    MeshRenderer* box = Shape(PrimitiveType::Cube, {-3, 1, 2}, {1.5f, 3, 1.5f}, Color(0.4f, 0.7f, 0.3f), "Unlit");
    box->transform()->SetEulerAngles({20, 35, 10});
    MeshRenderer* glass =
        Shape(PrimitiveType::Quad, {0, 2, 0}, {5, 5, 5}, Color(0.8f, 0.2f, 0.6f, 0.45f), "Transparent");
    glass->transform()->SetEulerAngles({90, 0, 0});
    // Vertex colours, as lines and trails have: a gradient with alpha below 1, lit and blended.
    for (MeshRenderer* r : {ball, glass})
    {
        Mesh* mesh = r->GetComponent<MeshFilter>()->mesh();
        std::vector<Color32> colours;
        for (int i = 0; i < mesh->vertexCount(); ++i)
            colours.emplace_back(static_cast<uint8_t>(60 + i * 37 % 190), static_cast<uint8_t>(200 - i * 23 % 150),
                                 static_cast<uint8_t>(90 + i * 11 % 160), static_cast<uint8_t>(120 + i * 29 % 130));
        mesh->SetColors(std::move(colours));
    }
    const std::vector<MeshRenderer*> all = {ball, rim, box, glass};
    // Twice: the device's first frame draws with the textured program, the ones after without
    // (under ctest each test is a process of its own, so its first frame is the device's).
    Draw();
    const std::vector<Color32> first = pixels;
    Draw();
    const std::vector<Color32> shared = pixels;
    auto white = std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255));
    for (MeshRenderer* r : all)
        r->material()->SetMainTexture(white);
    Draw();
    EXPECT_EQ(Differing(first), 0) << "the first frame";
    EXPECT_EQ(Differing(shared), 0) << "a later frame";
    // Every subject reached the frame: the comparison is not of an empty picture.
    int background = 0;
    for (const Color32& p : pixels)
        background += Near(p, Color32(26, 51, 77), 1);
    EXPECT_LT(background, static_cast<int>(pixels.size()) * 3 / 4);
}

TEST_F(Pixels, MainTextureOffsetScrollsTheTexture)
{
    TopCamera(0.5f);
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, kRed);
    tex->SetPixel(1, 0, kGreen);
    tex->Apply();
    // A quad facing up fills the view; its u runs along world x.
    GameObject* go = CreatePrimitive(PrimitiveType::Quad);
    go->transform()->SetEulerAngles({90, 0, 0});
    auto* r = go->GetComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    r->material()->SetMainTexture(tex);
    Draw();
    EXPECT_TRUE(Near(At(16, 32), kRed, 1));
    EXPECT_TRUE(Near(At(48, 32), kGreen, 1));
    r->material()->SetMainTextureOffset({0.5f, 0});
    Draw();
    EXPECT_TRUE(Near(At(16, 32), kGreen, 1));
    EXPECT_TRUE(Near(At(48, 32), kRed, 1));
}

TEST_F(Pixels, SpriteRendererShowsOnlyItsRectOfTheTexture)
{
    Camera* cam = TopCamera(0.5f);
    cam->transform()->SetPosition({0, 0, -10});
    cam->transform()->SetEulerAngles({0, 0, 0});
    auto tex = std::make_shared<Texture2D>(4, 2);
    tex->filterMode = FilterMode::Point;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            tex->SetPixel(x, y, x < 2 ? kRed : kBlue);
    tex->Apply();
    GameObject* go = GameObject::Create("Sprite");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Create(tex, Rect(2, 0, 2, 2), {0.5f, 0.5f}, 2)); // the blue half, 1 x 1 unit
    Draw();
    EXPECT_TRUE(Near(Center(), kBlue, 1));
    EXPECT_TRUE(Near(At(2, 32), kBlue, 1)) << "fills the 1-unit view";
    sr->SetColor(Color(1, 1, 1, 0));
    Draw();
    EXPECT_TRUE(Near(Center(), kBlack, 1)) << "alpha 0 tint hides it";
}

TEST_F(Pixels, AntiAliasingBlendsEdgePixels)
{
    auto edgeShades = [&](int samples)
    {
        QualitySettings::SetAntiAliasing(samples);
        Draw();
        int mixed = 0;
        for (auto& p : pixels)
            if (!Near(p, kBlack, 2) && !Near(p, Color32(255, 255, 255), 2))
                ++mixed;
        return mixed;
    };
    TopCamera();
    GameObject* go = CreatePrimitive(PrimitiveType::Cube);
    go->transform()->SetEulerAngles({0, 30, 0});
    go->transform()->SetLocalScale({4, 1, 4});
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    EXPECT_EQ(edgeShades(0), 0);
    EXPECT_GT(edgeShades(4), 20);
}

TEST_F(Pixels, ScreenshotFileHoldsTheFrameTopRowFirst)
{
    TopCamera();
    DrawLayer2D top;
    top.batch.AddRect(Rect(0, 48, 64, 16), Color::red()); // the top quarter of the screen
    Draw();
    auto path = testsupport::MakeTempDir("shot") / "frame.png";
    ASSERT_TRUE(Graphics::Screenshot(path));
    int w = 0, h = 0;
    std::vector<Color32> file;
    ASSERT_TRUE(ReadImageFile(path, w, h, file));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    EXPECT_EQ(file, pixels);
    EXPECT_TRUE(Near(file[static_cast<size_t>(60) * w + 5], kRed, 1)) << "row 60 from the bottom is red";
    EXPECT_TRUE(Near(file[static_cast<size_t>(5) * w + 5], kBlack, 1));
}

TEST_F(Pixels, CaptureScreenshotIsWrittenAfterTheFrame)
{
    TopCamera(4, Color(0, 1, 0, 1));
    auto path = testsupport::MakeTempDir("capture") / "later.png";
    ScreenCapture::CaptureScreenshot(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    Draw();
    int w = 0, h = 0;
    std::vector<Color32> file;
    ASSERT_TRUE(ReadImageFile(path, w, h, file));
    EXPECT_TRUE(Near(file[0], kGreen, 1));
}

// The start-up draws into the frame's own targets to compile the first frame's shaders: none of
// it may count as a frame or show in the first one.
TEST(FirstFrame, StartUpDrawsNeitherMakeAFrameNorShowInTheFirst)
{
    if (!rendertest::EnsureGL(64, 64))
        GTEST_SKIP() << "no GL context (offscreen driver unavailable)";
    int w = 0, h = 0;
    std::vector<Color32> px;
    if (Graphics::renderedFrameCount() == 0)
    {
        EXPECT_FALSE(Graphics::ReadPixels(w, h, px)) << "no frame before the first";
    }
    App app;
    app.Step(1.0f / 60.0f); // no camera: the frame is its clear
    ASSERT_TRUE(Graphics::ReadPixels(w, h, px));
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(Near(px[static_cast<size_t>(y) * w + x], kBlack, 0)) << x << "," << y;
}
} // namespace
