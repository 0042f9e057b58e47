// What a tap hits: draw order across canvases and siblings, canvas groups, disabled canvases, masks.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::EventLog;
using uitest::ImageAt;
using uitest::Rect;

// Checks which object is hit at a screen point, and whether the button there is clicked, while
// canvases, groups and masks around it change. Every test starts from a 200 x 100 button at the
// screen centre. TopAt() asks the event system for the front hit without pressing anything, while
// Tap() goes through the click itself and shows in the running count, so later expectations in a
// test build on earlier taps.
class Raycast : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
        Canvas::ForceUpdateCanvases();
        button = ImageAt("Button", canvas->transform(), Vector2::zero(), Vector2(200, 100))->gameObject();
        auto* b = button->AddComponent<Button>();
        b->onClick.Add([this] { ++clicks; });
    }

    // Hits come sorted with the topmost first, so the front one is what a tap would reach. An
    // empty string means that nothing was hit.
    std::string TopAt(const Vector2& p)
    {
        PointerEventData e;
        e.position = p;
        std::vector<RaycastResult> hits;
        events->RaycastAll(e, hits);
        return hits.empty() ? "" : hits.front().gameObject->name;
    }

    Canvas* canvas = nullptr;
    GameObject* button = nullptr;
    int clicks = 0;
    const Vector2 centre{200, 300};
};

TEST_F(Raycast, ButtonTakesTheTap)
{
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    Tap(Vector2(350, 300)); // outside the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(Raycast, LaterSiblingsAndChildrenAreOnTop)
{
    ImageAt("Child", button->transform(), Vector2::zero(), Vector2(50, 50));
    EXPECT_EQ(TopAt(centre), "Child");
    ImageAt("Sibling", canvas->transform(), Vector2::zero(), Vector2(20, 20));
    EXPECT_EQ(TopAt(centre), "Sibling");
    // Moving the button last moves its whole subtree, so the child, drawn after its parent, also
    // beats the former top sibling.
    button->transform()->SetAsLastSibling();
    EXPECT_EQ(TopAt(centre), "Child");
}

TEST_F(Raycast, PopupAboveTheButtonTakesTheClick)
{
    Canvas* popCanvas = MakeCanvas("PopCanvas", 10);
    Image* pop = ImageAt("Popup", popCanvas->transform(), Vector2::zero(), Vector2(300, 300));
    EXPECT_EQ(TopAt(centre), "Popup");
    // The popup has no click handler, yet it still swallows the tap: being the top hit is enough
    // to keep the button from getting it.
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    // A canvas group that lets touches through uncovers the button.
    auto* group = pop->gameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // A popup of a lower sort order lies below.
    group->SetBlocksRaycasts(true);
    popCanvas->SetSortingOrder(-1);
    Tap(centre);
    EXPECT_EQ(clicks, 2);
    // Override sorting on a nested canvas lifts its subtree above its root's other children.
    Canvas* nested = pop->gameObject()->AddComponent<Canvas>();
    // A nested canvas needs its own raycaster for its graphics to be hit. Without override sorting
    // it stays at its root's order of -1, hence still below the button.
    pop->gameObject()->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(TopAt(centre), "Button");
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    EXPECT_EQ(TopAt(centre), "Popup");
}

TEST_F(Raycast, DisabledCanvasAndGraphicsWithoutTargetsAreNotHit)
{
    Canvas* popCanvas = MakeCanvas("PopCanvas", 10);
    Image* pop = ImageAt("Popup", popCanvas->transform(), Vector2::zero(), Vector2(300, 300));
    popCanvas->SetEnabled(false);
    EXPECT_EQ(TopAt(centre), "Button");
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    popCanvas->SetEnabled(true);
    pop->SetRaycastTarget(false);
    EXPECT_EQ(TopAt(centre), "Button");
    // Graphics of a nested canvas without its own raycaster take no touches.
    pop->SetRaycastTarget(true);
    Image* inner = ImageAt("Inner", button->transform(), Vector2::zero(), Vector2(10, 10));
    inner->gameObject()->AddComponent<Canvas>();
    // The popup is a raycast target again and its canvas has order 10, so it would cover the
    // centre and hide what this step checks.
    popCanvas->gameObject()->SetActive(false);
    EXPECT_EQ(TopAt(centre), "Button");
    // Disabling the button's own canvas hides everything in it.
    canvas->SetEnabled(false);
    EXPECT_EQ(TopAt(centre), "");
}

TEST_F(Raycast, NonInteractableGroupsStopButtons)
{
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->GetComponent<Button>()->IsInteractable());
    group->SetInteractable(true);
    // The group is interactable again here, so the button's own flag must be enough to stop the
    // click.
    button->GetComponent<Button>()->SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Raycast, MasksClipTouches)
{
    RectTransform* viewport = Rect("Viewport", canvas->transform(), Vector2(0, 200), Vector2(100, 100));
    viewport->gameObject()->AddComponent<RectMask2D>();
    // The viewport covers y 450 to 550 and the item 390 to 490. They overlap from 450 to 490: 470
    // hits, while 420 lies on the item but outside the mask.
    ImageAt("Item", viewport, Vector2(0, -60), Vector2(100, 100)); // half inside, half below
    EXPECT_EQ(TopAt(Vector2(200, 500 - 30)), "Item");
    EXPECT_EQ(TopAt(Vector2(200, 500 - 80)), "");
    // A Mask with its graphic behaves the same and its graphic still takes touches.
    RectTransform* m = Rect("MaskBox", canvas->transform(), Vector2(0, -200), Vector2(100, 100));
    m->gameObject()->AddComponent<Image>();
    m->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    ImageAt("Masked", m, Vector2(80, 0), Vector2(100, 100));
    // The mask box covers x 150 to 250 and the masked image 230 to 330. So 240 hits the image, 300
    // is clipped away, and 160 finds the mask's own graphic, hidden but still a target.
    EXPECT_EQ(TopAt(Vector2(200 + 40, 100)), "Masked");
    EXPECT_EQ(TopAt(Vector2(200 + 100, 100)), "");
    EXPECT_EQ(TopAt(Vector2(200 - 40, 100)), "MaskBox");
}

TEST_F(Raycast, PointerOverTheUiThisFrame)
{
    std::vector<std::string> log;
    button->AddComponent<EventLog>()->log = &log;
    Down(centre);
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
    Up(centre);
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    Down(Vector2(10, 10));
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    Up(Vector2(10, 10));
    // The click comes after the release and the exit last. The second press, at (10, 10), misses
    // the button and adds no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Button", "down Button", "up Button", "click Button",
                                             "exit Button"}));
}
} // namespace
