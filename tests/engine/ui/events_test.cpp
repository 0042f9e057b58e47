// Pointer event sequences: drags between objects, the drag threshold, hover, and event data.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"

#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::EventLog;
using uitest::ImageAt;

class PointerEvents : public uitest::UITest
{
public:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
        Canvas::ForceUpdateCanvases();
        item = ImageAt("Item", canvas->transform(), Vector2(-100, 0), Vector2(80, 80))
                   ->gameObject()
                   ->AddComponent<EventLog>();
        slot = ImageAt("Slot", canvas->transform(), Vector2(100, 0), Vector2(80, 80))
                   ->gameObject()
                   ->AddComponent<EventLog>();
        item->log = slot->log = &log;
    }

    // Log entries without hover noise.
    std::vector<std::string> Without(std::initializer_list<const char*> kinds) const
    {
        std::vector<std::string> out;
        for (auto& e : log)
        {
            bool skip = false;
            for (const char* k : kinds)
                skip = skip || e.rfind(std::string(k) + " ", 0) == 0;
            if (!skip)
                out.push_back(e);
        }
        return out;
    }

    Canvas* canvas = nullptr;
    EventLog* item = nullptr;
    EventLog* slot = nullptr;
    std::vector<std::string> log;
    const Vector2 itemAt{100, 300}, slotAt{300, 300};
};

TEST_F(PointerEvents, DragFromItemToSlotDeliversDragAndDropInOrder)
{
    Down(itemAt);
    Move(itemAt + Vector2(4, 0)); // below the 10-pixel threshold: no drag yet
    EXPECT_EQ(Without({"enter", "exit"}), (std::vector<std::string>{"down Item"}));
    Move(itemAt + Vector2(60, 0));
    Move(slotAt);
    Up(slotAt);
    // The dragged object gets up first (it took the press), the slot the drop, then the drag ends.
    EXPECT_EQ(Without({"enter", "exit"}),
              (std::vector<std::string>{"down Item", "begindrag Item", "drag Item", "drag Item", "up Item",
                                        "drop Slot", "enddrag Item"}));
    // No click after a drag, and the finger's hover followed it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "click Item"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "enter Slot"), log.end());
    EXPECT_EQ(log.back(), "exit Slot");
}

TEST_F(PointerEvents, MovesBelowTheThresholdStillClick)
{
    events->SetPixelDragThreshold(10);
    Down(itemAt);
    Move(itemAt + Vector2(6, 6)); // 8.5 px from the press
    Up(itemAt + Vector2(6, 6));
    EXPECT_EQ(Without({"enter", "exit"}), (std::vector<std::string>{"down Item", "up Item", "click Item"}));
    log.clear();
    // Without a threshold the first move drags; released over the object that took both the press
    // and the drag, it still clicks (its press was never cancelled).
    events->SetPixelDragThreshold(0);
    Down(itemAt);
    Move(itemAt + Vector2(1, 0));
    Up(itemAt + Vector2(1, 0));
    EXPECT_EQ(Without({"enter", "exit"}),
              (std::vector<std::string>{"down Item", "begindrag Item", "drag Item", "up Item", "click Item",
                                        "enddrag Item"}));
}

TEST_F(PointerEvents, ReleaseOverAnotherObjectIsNoClick)
{
    Down(itemAt);
    Up(slotAt); // jumped without a move event: no drag began
    EXPECT_EQ(Without({"enter", "exit"}), (std::vector<std::string>{"down Item", "up Item"}));
}

TEST_F(PointerEvents, EventDataCarriesPositionsAndCameras)
{
    Down(itemAt);
    Move(itemAt + Vector2(30, 5));
    const PointerEventData& e = item->last;
    EXPECT_EQ(e.pointerId, 0);
    EXPECT_EQ(e.button, InputButton::Left);
    EXPECT_EQ(e.position, itemAt + Vector2(30, 5));
    EXPECT_EQ(e.pressPosition, itemAt);
    EXPECT_EQ(e.delta, Vector2(30, 5));
    EXPECT_TRUE(e.dragging);
    EXPECT_EQ(e.pressEventCamera(), nullptr); // overlay canvas
    EXPECT_EQ(e.pointerPress.get(), item->gameObject());
    Up(itemAt);
}

TEST_F(PointerEvents, MouseHoversAndFingersTakeOver)
{
    Input::SimulateMouseMove(itemAt);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Item"}));
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Input::SimulateMouseMove(slotAt);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Item", "exit Item", "enter Slot"}));
    // A press is finger 0: the mouse pointer steps aside (exit), the finger enters.
    log.clear();
    Input::SimulateMouseButton(0, true, slotAt);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"exit Slot", "enter Slot", "down Slot"}));
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    Input::SimulateMouseButton(0, false, slotAt);
    Frame();
    Frame();
    EXPECT_EQ(log.back(), "exit Slot"); // no hover where the finger lifted
    EXPECT_FALSE(events->IsPointerOverGameObject());
    Input::SimulateMouseMove(slotAt + Vector2(5, 0));
    Frame();
    EXPECT_EQ(log.back(), "enter Slot"); // until the mouse moves
}

TEST_F(PointerEvents, HandlerFoundUpTheHierarchy)
{
    Image* child = ImageAt("Icon", slot->transform(), Vector2::zero(), Vector2(20, 20));
    (void)child;
    Down(slotAt);
    Up(slotAt);
    EXPECT_EQ(Without({"enter", "exit"}), (std::vector<std::string>{"down Slot", "up Slot", "click Slot"}));
    // A disabled handler is skipped.
    log.clear();
    slot->SetEnabled(false);
    Down(slotAt);
    Up(slotAt);
    EXPECT_TRUE(log.empty());
}

// What a still mouse is over follows every change of the canvas under it: a touch tests the
// graphics a layer's walk last found able to take one, found again when the layer's tree or what
// decides that changed. Each case hovers the item, makes one change and steps a frame.
struct StillMouseChange
{
    const char* what;
    std::function<void(PointerEvents&)> prepare; // before the mouse comes
    std::function<void(PointerEvents&)> change;
    std::vector<std::string> logged;
};

class UnderAStillMouse : public PointerEvents, public ::testing::WithParamInterface<StillMouseChange>
{
};

TEST_P(UnderAStillMouse, HoverFollowsTheCanvas)
{
    if (GetParam().prepare)
        GetParam().prepare(*this);
    Input::SimulateMouseMove(itemAt);
    Frames(2);
    log.clear();
    GetParam().change(*this);
    Frames(2);
    EXPECT_EQ(log, GetParam().logged) << GetParam().what;
}

Graphic* ItemGraphic(PointerEvents& t)
{
    return t.item->GetComponent<Graphic>();
}

const StillMouseChange kStillMouseChanges[] = {
    {"the item stops taking touches", nullptr, [](PointerEvents& t) { ItemGraphic(t)->SetRaycastTarget(false); },
     {"exit Item"}},
    {"the item takes touches again", [](PointerEvents& t) { ItemGraphic(t)->SetRaycastTarget(false); },
     [](PointerEvents& t) { ItemGraphic(t)->SetRaycastTarget(true); }, {"enter Item"}},
    {"a cover laid over the item", nullptr,
     [](PointerEvents& t)
     {
         ImageAt("Cover", t.canvas->transform(), Vector2(-100, 0), Vector2(200, 200))
             ->gameObject()
             ->AddComponent<EventLog>()
             ->log = &t.log;
     },
     {"exit Item", "enter Cover"}},
    {"the slot moved under the mouse", nullptr,
     [](PointerEvents& t) { static_cast<RectTransform*>(t.slot->transform())->SetAnchoredPosition({-100, 0}); },
     {"exit Item", "enter Slot"}},
    {"the item's image disabled", nullptr, [](PointerEvents& t) { ItemGraphic(t)->SetEnabled(false); },
     {"exit Item"}},
    {"the item's image enabled", [](PointerEvents& t) { ItemGraphic(t)->SetEnabled(false); },
     [](PointerEvents& t) { ItemGraphic(t)->SetEnabled(true); }, {"enter Item"}},
    {"the item activated", [](PointerEvents& t) { t.item->gameObject()->SetActive(false); },
     [](PointerEvents& t) { t.item->gameObject()->SetActive(true); }, {"enter Item"}},
    {"the item's image destroyed", nullptr, [](PointerEvents& t) { DestroyImmediate(ItemGraphic(t)); }, {"exit Item"}},
    {"the cover over the item destroyed",
     [](PointerEvents& t) { ImageAt("Cover", t.canvas->transform(), Vector2(-100, 0), Vector2(200, 200)); },
     [](PointerEvents& t) { DestroyImmediate(t.canvas->transform()->Find("Cover")->gameObject()); }, {"enter Item"}},
    {"the canvas's raycaster disabled", nullptr,
     [](PointerEvents& t) { t.canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false); }, {"exit Item"}},
    {"a group over the item blocks touches again",
     [](PointerEvents& t) { t.item->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
     [](PointerEvents& t) { t.item->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true); }, {"enter Item"}},
    {"the item's group leaves a group letting touches through",
     [](PointerEvents& t)
     {
         t.canvas->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         t.item->gameObject()->AddComponent<CanvasGroup>();
     },
     [](PointerEvents& t) { t.item->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }, {"enter Item"}},
};

INSTANTIATE_TEST_SUITE_P(EachChange, UnderAStillMouse, ::testing::ValuesIn(kStillMouseChanges),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
} // namespace
