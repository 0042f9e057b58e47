// A 3D model shown inside the UI: a popup panel (a camera canvas, sorting order 0), a tank turning on
// its animator above it (renderers in the sorting layer "UI", order 1) and a label above the model
// (order 2), against the recorded image (offscreen Mesa, tolerance 1 per channel).
// Re-record with TREADLINE_UPDATE_GOLDEN=1 after a deliberate change to the renderer or the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "tests/support/golden.h"

using namespace engine;

namespace
{
constexpr int kWidth = 360, kHeight = 480;
constexpr int kFrames = 45;  // 0.75 s into a 4 s turn
constexpr float kPlane = 10; // the canvas plane, in front of the camera

const Color kPanel(0.16f, 0.22f, 0.34f, 1);
const Color kBand(0.93f, 0.62f, 0.18f, 1);

// A model part drawn by sorting layer and order among the UI's layers.
void Part(PrimitiveType type, const char* name, Transform* parent, const Vector3& pos, const Vector3& euler,
          const Vector3& scale, const Color& color)
{
    GameObject* go = CreatePrimitive(type, name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(color);
    auto* r = go->GetComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    r->SetSortingLayerName("UI");
    r->SetSortingOrder(1);
}

AnimatorState Turn()
{
    AnimatorState s;
    s.name = "show";
    s.motion.loop = true;
    AnimationCurve c;
    c.path = "Tank";
    c.property = "localEulerAngles";
    Keyframe a, b;
    a.time = 0;
    a.value = KeyValue{{0, 0, 0, 0}, 3};
    b.time = 4;
    b.value = KeyValue{{0, 360, 0, 0}, 3};
    c.keys = {a, b};
    s.motion.curves = {c};
    return s;
}

struct ShowScene
{
    Camera* camera = nullptr;
    std::unique_ptr<DrawLayer2D> panel, label;
    Rect panelRect, bandRect;
};

ShowScene Build()
{
    ShowScene s;
    RenderSettings::SetAmbientLight(Color(0.42f, 0.44f, 0.5f, 1));
    GameObject* camGo = GameObject::Create("UI Camera");
    s.camera = camGo->AddComponent<Camera>();
    s.camera->SetFieldOfView(40);
    s.camera->SetNearClipPlane(0.3f);
    s.camera->SetFarClipPlane(100);
    s.camera->SetClearFlags(CameraClearFlags::SolidColor);
    s.camera->SetBackgroundColor(Color(0.08f, 0.09f, 0.11f, 1));

    GameObject* lightGo = GameObject::Create("Light");
    auto* light = lightGo->AddComponent<Light>();
    light->SetColor(Color(1, 0.97f, 0.9f, 1));
    lightGo->transform()->SetEulerAngles(Vector3(40, -35, 0));

    // Behind the canvas plane, so the label's plane lies in front of every part of it.
    GameObject* show = GameObject::Create("TankShow");
    show->transform()->SetPosition(Vector3(0, 0.1f, 12.6f));
    show->transform()->SetEulerAngles(Vector3(-28, 0, 0)); // the top towards the camera
    Transform* tank = GameObject::Create("Tank", show->transform())->transform();
    Part(PrimitiveType::Cube, "Hull", tank, {0, 0, 0}, {0, 0, 0}, {1.7f, 0.55f, 2.4f},
         Color(0.36f, 0.52f, 0.3f));
    Part(PrimitiveType::Cube, "TrackL", tank, {-0.95f, -0.12f, 0}, {0, 0, 0}, {0.35f, 0.5f, 2.6f},
         Color(0.2f, 0.2f, 0.22f));
    Part(PrimitiveType::Cube, "TrackR", tank, {0.95f, -0.12f, 0}, {0, 0, 0}, {0.35f, 0.5f, 2.6f},
         Color(0.2f, 0.2f, 0.22f));
    // The turret sinks into the hull: the crossing shows the depth test inside the model.
    Part(PrimitiveType::Cylinder, "Turret", tank, {0, 0.38f, -0.15f}, {0, 0, 0}, {1.15f, 0.3f, 1.15f},
         Color(0.45f, 0.62f, 0.36f));
    Part(PrimitiveType::Cylinder, "Barrel", tank, {0, 0.45f, 0.95f}, {90, 0, 0}, {0.2f, 0.75f, 0.2f},
         Color(0.3f, 0.4f, 0.26f));
    auto* animator = show->AddComponent<Animator>();
    animator->states = {Turn()};

    const float w = kWidth, h = kHeight;
    s.panelRect = Rect(40, 90, w - 80, h - 170);
    s.bandRect = Rect(70, 150, w - 140, 46);

    s.panel = std::make_unique<DrawLayer2D>();
    s.panel->camera = s.camera;
    s.panel->planeDistance = kPlane;
    s.panel->sortingLayerName = "UI";
    s.panel->sortingOrder = 0;
    const Rect panelRect = s.panelRect;
    s.panel->onWillRender = [panelRect](Batch2D& b)
    {
        b.Clear();
        b.AddRect(Rect(panelRect.x - 4, panelRect.y - 4, panelRect.width + 8, panelRect.height + 8),
                  Color(0.85f, 0.88f, 0.95f, 1));
        b.AddRect(panelRect, kPanel);
        b.AddRect(Rect(panelRect.x, panelRect.yMax() - 44, panelRect.width, 44),
                  Color(0.1f, 0.14f, 0.24f, 1));
        if (const auto& font = Font::Default())
            b.AddText(*font, "UNLOCKED", 24, Vector2(panelRect.x + 16, panelRect.yMax() - 32),
                      Color::white());
    };

    s.label = std::make_unique<DrawLayer2D>();
    s.label->camera = s.camera;
    s.label->planeDistance = kPlane;
    s.label->sortingLayerName = "UI";
    s.label->sortingOrder = 2;
    const Rect band = s.bandRect;
    s.label->onWillRender = [band](Batch2D& b)
    {
        b.Clear();
        b.AddRect(band, kBand);
        if (const auto& font = Font::Default())
        {
            const std::string text = "T-01 新坦克";
            const int size = 26;
            float tw = static_cast<float>(font->MeasureWidth(text, size));
            b.AddText(*font, text, size, Vector2(band.center().x - tw / 2, band.y + 14),
                      Color(0.1f, 0.08f, 0.05f, 1));
        }
    };
    return s;
}

bool EnsureGL()
{
    static int tried = 0; // 0 not yet, 1 ok, 2 failed
    if (tried == 0)
    {
        GraphicsConfig c;
        c.mode = GraphicsMode::Offscreen;
        c.width = kWidth;
        c.height = kHeight;
        tried = Graphics::Init(c) ? 1 : 2;
    }
    if (tried == 1)
        Screen::SetResolution(kWidth, kHeight, false);
    return tried == 1;
}

Color32 At(const std::vector<Color32>& px, int x, int y)
{
    return px[static_cast<size_t>(y) * kWidth + x];
}

bool Near(const Color32& a, const Color& b, int tol)
{
    Color32 c = b;
    return std::abs(a.r - c.r) <= tol && std::abs(a.g - c.g) <= tol && std::abs(a.b - c.b) <= tol;
}
} // namespace

TEST(UiModelGolden, ATurningModelShowsBetweenThePanelAndTheLabel)
{
    if (!EnsureGL())
        GTEST_SKIP() << "no GL context";
    QualitySettings::SetAntiAliasing(4);
    App app;
    ShowScene scene = Build();
    app.StepFrames(kFrames, 1.0f / 60.0f);

    int w = 0, h = 0;
    std::vector<Color32> actual;
    ASSERT_TRUE(Graphics::ReadPixels(w, h, actual));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    // The order, whatever the recorded image says: the hull's middle covers the panel, and the label's
    // band covers the hull.
    Vector3 hull = scene.camera->WorldToScreenPoint(GameObject::Find("Hull")->transform()->position());
    const int hx = static_cast<int>(hull.x), hy = static_cast<int>(hull.y);
    ASSERT_TRUE(scene.panelRect.Contains(Vector2(hull.x, hull.y)));
    ASSERT_FALSE(scene.bandRect.Contains(Vector2(hull.x, hull.y)));
    EXPECT_FALSE(Near(At(actual, hx, hy), kPanel, 8)) << "the model is drawn over the panel";
    const int by = static_cast<int>(scene.bandRect.yMax()) - 3;
    EXPECT_TRUE(Near(At(actual, hx, by), kBand, 1)) << "the label is drawn over the model";
    EXPECT_FALSE(Near(At(actual, hx, by + 6), kPanel, 8)) << "the model reaches down to the band there";

    testsupport::ExpectMatchesGolden("ui_model", w, h, actual,
                                     "size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                         ", antiAliasing 4, frame " + std::to_string(kFrames) + " at 1/60 s");
}
