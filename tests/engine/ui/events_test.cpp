// Pointer event sequences: drags between objects, the drag threshold, hover, and event data.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::EventLog;
using uitest::ImageAt;

class PointerEvents : public uitest::UITest
{
protected:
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
} // namespace
