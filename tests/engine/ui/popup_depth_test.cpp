// A popup over a 3D model on a camera canvas, as the home screen has it: the model stands in front of
// the canvas plane, so the screen's own graphics lie behind it; a popup that draws its own layer
// (a nested canvas with override sorting) placed nearer the camera draws, and takes touches, over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;

constexpr int kW = 200, kH = 300;
const Color kBackdrop(0.1f, 0.2f, 0.6f, 1);
const Color kPopup(0.9f, 0.8f, 0.1f, 1);

bool EnsureGL()
{
    static int tried = 0; // 0 not yet, 1 ok, 2 failed
    if (tried == 0)
    {
        GraphicsConfig c;
        c.mode = GraphicsMode::Offscreen;
        c.width = kW;
        c.height = kH;
        tried = Graphics::Init(c) ? 1 : 2;
    }
    if (tried == 1)
        Screen::SetResolution(kW, kH, false);
    return tried == 1;
}

class PopupDepth : public uitest::UITest
{
protected:
    void Build()
    {
        Screen::SetResolution(kW, kH, false);
        GameObject* camGo = GameObject::Create("UI Camera");
        camGo->transform()->SetPosition(Vector3(0, 0, -100));
        cam = camGo->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(1.5f); // 300 px high: 1 canvas unit = 0.01 world units
        cam->SetNearClipPlane(0.3f);
        cam->SetFarClipPlane(1000);
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(Color::black());

        root = MakeCanvas("Canvas");
        root->SetRenderMode(RenderMode::ScreenSpaceCamera);
        root->SetWorldCamera(cam);
        root->SetPlaneDistance(100);
        root->SetScaleFactor(1);
        auto* rt = static_cast<RectTransform*>(root->transform());
        Image* backdrop = uitest::ImageAt("Backdrop", rt, Vector2(0, 0), Vector2(kW, kH));
        backdrop->SetColor(kBackdrop);

        // The model: 150 units in front of the plane, as the home tank.
        model = CreatePrimitive(PrimitiveType::Cube, "Model", rt);
        model->transform()->SetLocalPosition(Vector3(0, 0, -150));
        model->transform()->SetLocalScale(Vector3(80, 80, 80));
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor(Color::red());
        model->GetComponent<MeshRenderer>()->SetSharedMaterial(m);

        // The popup: a canvas of its own, placed 1000 units towards the camera.
        GameObject* pop = GameObject::CreateWith<RectTransform>("Popup", rt);
        popup = pop->AddComponent<Canvas>();
        popup->SetOverrideSorting(true);
        popup->SetSortingOrder(10);
        pop->AddComponent<GraphicRaycaster>();
        auto* prt = static_cast<RectTransform*>(pop->transform());
        prt->SetAnchorMin(Vector2(0, 0));
        prt->SetAnchorMax(Vector2(1, 1));
        prt->SetSizeDelta(Vector2(0, 0));
        prt->SetLocalPosition(Vector3(0, 0, -1000));
        panel = uitest::ImageAt("Panel", prt, Vector2(0, 0), Vector2(60, 60));
        panel->SetColor(kPopup);
    }

    Camera* cam = nullptr;
    Canvas* root = nullptr;
    Canvas* popup = nullptr;
    GameObject* model = nullptr;
    Image* panel = nullptr;
};

TEST_F(PopupDepth, ANearerPopupLayerIsTestedAtItsOwnDepth)
{
    Build();
    Frames(2);
    EXPECT_FLOAT_EQ(root->layerPlaneDistance(), 100);
    EXPECT_NEAR(popup->layerPlaneDistance(), 90, 1e-3); // camera at -100, popup at world z -10
    // A nested canvas drawn inline shares its root's plane.
    popup->SetOverrideSorting(false);
    EXPECT_FLOAT_EQ(popup->layerPlaneDistance(), 100);
}

TEST_F(PopupDepth, ThePopupDrawsOverTheModelAndTheModelOverTheScreen)
{
    if (!EnsureGL())
        GTEST_SKIP() << "no GL context";
    Build();
    Frames(3);
    int w = 0, h = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(Graphics::ReadPixels(w, h, px));
    ASSERT_EQ(w, kW);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kW + x]; };
    auto near = [](Color32 a, Color b)
    {
        Color32 c = b;
        return std::abs(a.r - c.r) <= 2 && std::abs(a.g - c.g) <= 2 && std::abs(a.b - c.b) <= 2;
    };
    EXPECT_TRUE(near(at(kW / 2, kH / 2), kPopup)) << "the popup is drawn over the model";
    EXPECT_TRUE(near(at(kW / 2 + 35, kH / 2), Color::red())) << "the model is drawn over the screen";
    EXPECT_TRUE(near(at(5, 5), kBackdrop));
}

TEST_F(PopupDepth, ThePopupTakesTheTouchOverTheScreen)
{
    Build();
    // Same sorting order: the nearer plane decides.
    popup->SetSortingOrder(0);
    uitest::ImageAt("Button", static_cast<RectTransform*>(root->transform()), Vector2(0, 0), Vector2(100, 100));
    Frames(2);
    PointerEventData data;
    data.position = Vector2(kW / 2.0f, kH / 2.0f);
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(data, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), panel->gameObject());
}
} // namespace
