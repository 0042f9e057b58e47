// Buttons' tint, toggles and groups, camera-mode canvases, a custom mesh effect, and the UI tweens.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UITweens.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::ImageAt;
using uitest::Rect;

// The overlay canvas made here exists in each test, and its centre lies at screen point (200,
// 300), where most taps land.
class Widgets : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Canvas* canvas = nullptr;
};

TEST_F(Widgets, ButtonTintsTheRendererNotTheGraphicColour)
{
    Image* img = ImageAt("Button", canvas->transform(), Vector2::zero(), Vector2(100, 100));
    img->SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    auto* b = img->gameObject()->AddComponent<Button>();
    Down(Vector2(200, 300));
    Frames(10); // the tint fades over 0.1 s
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    // No colours were set on the button, so this is its default pressed tint, 200/255 or about
    // 0.784. It sits on the canvas renderer, while the image's own colour must stay as the test
    // set it.
    EXPECT_NEAR(img->canvasRenderer().GetColor().r, 200 / 255.0f, 1e-3f);
    EXPECT_EQ(img->color(), Color(0.2f, 0.4f, 0.6f, 1));
    Up(Vector2(200, 300));
    Frames(10);
    EXPECT_NEAR(img->canvasRenderer().GetColor().r, 1, 1e-3f);
    b->SetInteractable(false);
    Frames(10);
    // The disabled state is told by alpha: 128/255, about 0.502.
    EXPECT_NEAR(img->canvasRenderer().GetColor().a, 128 / 255.0f, 1e-3f);
}

TEST_F(Widgets, TogglesFlipAndGroupsKeepOneOn)
{
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<bool> changes;
    for (int i = 0; i < 3; ++i)
    {
        // The centres land at screen x 100, 200 and 300. Each box is 50 wide, so T1 covers 175 to
        // 225 and a tap at x 200 can hit no other box.
        Image* box = ImageAt("T" + std::to_string(i), canvas->transform(), Vector2(-100.0f + 100 * i, 0),
                             Vector2(50, 50));
        Image* mark = ImageAt("Mark", box->transform(), Vector2::zero(), Vector2(30, 30));
        // The mark lies over the middle of its box; without this it would be the graphic hit by
        // the tap.
        mark->SetRaycastTarget(false);
        auto* t = box->gameObject()->AddComponent<Toggle>();
        t->SetGraphic(mark);
        // Set before the toggle joins the group, so the group starts with T0 alone switched on.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Added after the setup, so the list holds only changes caused by the taps.
    toggles[1]->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Tap(Vector2(200, 300)); // T1
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    Tap(Vector2(200, 300)); // a group without switch-off keeps it on
    EXPECT_TRUE(toggles[1]->isOn());
    // The second tap also reports true, although T1 was already on: listeners hear of the tap even
    // when the group keeps the state.
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    Frames(10);
    // The mark is shown and hidden through its renderer's alpha, which has reached its end value
    // after these frames.
    EXPECT_NEAR(toggles[0]->graphic()->canvasRenderer().GetAlpha(), 0, 1e-3f);
    EXPECT_NEAR(toggles[1]->graphic()->canvasRenderer().GetAlpha(), 1, 1e-3f);
    group->allowSwitchOff = true;
    // T0 and T2 are already off, so switching T1 off leaves the group with none on.
    Tap(Vector2(200, 300));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, CameraCanvasFollowsItsCamera)
{
    GameObject* camGo = GameObject::Create("UICamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(3); // 6 world units over 600 pixels
    camGo->transform()->SetPosition(Vector3(10, 0, -50));
    Canvas* hud = MakeCanvas("Hud");
    hud->SetRenderMode(RenderMode::ScreenSpaceCamera);
    hud->SetWorldCamera(cam);
    hud->SetPlaneDistance(20);
    // Places and scales the canvas at once, so its transform can be read without stepping a frame.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(hud->eventCamera(), cam);
    // The plane lies 20 in front of the camera along z: -50 + 20 = -30.
    EXPECT_EQ(hud->transform()->position(), Vector3(10, 0, -30));
    // One canvas unit covers one pixel: 6 world units / 600 pixels = 0.01.
    EXPECT_NEAR(hud->transform()->lossyScale().x, 0.01f, 1e-6f);
    // The button's centre is at screen (200 + 100, 300) = (300, 300), so the point (310, 310) is
    // (10, 10) from it and inside its 80 x 80 area.
    Image* btn = ImageAt("Btn", hud->transform(), Vector2(100, 0), Vector2(80, 80));
    // Screen point -> local point through the camera.
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(btn->rectTransform(),
                                                                         Vector2(310, 310), cam, local));
    EXPECT_NEAR(local.x, 10, 1e-2f);
    EXPECT_NEAR(local.y, 10, 1e-2f);
    std::vector<std::string> log;
    btn->gameObject()->AddComponent<uitest::EventLog>()->log = &log;
    Tap(Vector2(310, 310));
    EXPECT_NE(std::find(log.begin(), log.end(), "click Btn"), log.end());
    // An overlay canvas lies above every camera canvas, whatever the orders.
    hud->SetSortingOrder(100);
    // Fills the whole screen on the overlay canvas, whose order of 0 is below the 100 just given
    // to the camera canvas.
    ImageAt("Cover", canvas->transform(), Vector2::zero(), Vector2(400, 600));
    // Drops the first tap's events, so an empty list shows that the second tap never reached the
    // button.
    log.clear();
    Tap(Vector2(310, 310));
    EXPECT_TRUE(log.empty());
    Frame();
    ASSERT_NE(hud->drawLayer(), nullptr);
    EXPECT_EQ(hud->drawLayer()->camera.get(), cam);
    EXPECT_FLOAT_EQ(hud->drawLayer()->planeDistance, 20);
}

// Lifts every vertex by 10 and notes how many it saw.
class Lift : public BaseMeshEffect
{
public:
    // Holds the count from the latest ModifyMesh call, not a running total.
    int seen = 0;
    void ModifyMesh(VertexHelper& vh) override
    {
        seen = vh.currentVertCount();
        for (int i = 0; i < vh.currentVertCount(); ++i)
        {
            UIVertex v;
            // Fills a local copy, so the lifted position takes effect only when SetUIVertex writes
            // it back.
            vh.PopulateUIVertex(v, i);
            v.position.y += 10;
            vh.SetUIVertex(v, i);
        }
    }
};

TEST_F(Widgets, MeshEffectsRunInComponentOrder)
{
    Image* img = ImageAt("Img", canvas->transform(), Vector2::zero(), Vector2(100, 100));
    img->gameObject()->AddComponent<Shadow>()->SetEffectDistance(Vector2(3, -3));
    auto* lift = img->gameObject()->AddComponent<Lift>();
    const VertexHelper& m = img->GetMesh(1);
    // A quad becomes two triangles, 6 vertices, and the shadow doubles them to 12. Lift sees all
    // 12 only because it was added after the shadow.
    EXPECT_EQ(lift->seen, 12); // the shadow's copy and the original, as a triangle stream
    ASSERT_EQ(m.currentVertCount(), 12);
    // The image's top-left corner (-50, 50) is shifted by (3, -3) and then lifted by 10, which
    // gives (-47, 57).
    EXPECT_EQ(m.vertices()[0].position, Vector3(-50 + 3, 50 - 3 + 10, 0)); // the copy first
    EXPECT_EQ(m.vertices()[0].color, Color32(0, 0, 0, 128));
    // Index 6 is the first vertex of the original quad, which is lifted but not shifted.
    EXPECT_EQ(m.vertices()[6].position, Vector3(-50, 50 + 10, 0));
    // Disabling an effect rebuilds without it.
    lift->SetEnabled(false);
    EXPECT_EQ(img->GetMesh(1).vertices()[6].position, Vector3(-50, 50, 0));
}

TEST_F(Widgets, TweensMoveUiValuesAndDieWithTheirTarget)
{
    Image* img = ImageAt("Img", canvas->transform(), Vector2::zero(), Vector2(100, 100));
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    TweenAnchorPos(img->rectTransform(), Vector2(100, 50), 0.5f).Ease(Ease::Linear);
    TweenAlpha(group, 0, 0.5f).Ease(Ease::Linear);
    TweenSizeDelta(img->rectTransform(), Vector2(200, 200), 0.5f).Ease(Ease::Linear);
    // The cast picks the Graphic overload, which fades the image's own colour; the tween on the
    // group above changes a separate alpha.
    TweenAlpha(static_cast<Graphic*>(img), 0.5f, 0.5f).Ease(Ease::Linear);
    // 15 frames are 0.25 s, half of each tween. A linear move to x = 100 covers about 3.3 units a
    // frame, so the tolerance of 4 allows for one frame either way.
    Frames(15);
    EXPECT_NEAR(img->rectTransform()->anchoredPosition().x, 50, 4);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
    // 35 frames in all are about 0.58 s, past the 0.5 s length, so the end values must be exact.
    Frames(20);
    EXPECT_EQ(img->rectTransform()->anchoredPosition(), Vector2(100, 50));
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(200, 200));
    EXPECT_FLOAT_EQ(img->color().a, 0.5f);
    // Lasts a full second, so it is still running when its target is destroyed.
    TweenAnchorPosY(img->rectTransform(), 0, 1);
    EXPECT_TRUE(IsTweening(img->rectTransform()));
    DestroyImmediate(img->gameObject());
    Frames(5); // no crash: the tween died with its target
    // The count covers every tween, so the four finished ones must be gone as well.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
} // namespace
