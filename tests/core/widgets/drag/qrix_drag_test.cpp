// Drag and drop driven through real pointer input: pick-up, carrying, drop targets found by overlap,
// the return effects, the veto and a drag cut short by focus loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/widgets/drag/QrixDrag.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace
{
using namespace engine;

constexpr int kCellLayer = 8;

RectTransform* Rect(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size)
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Records the drop messages an object receives.
class DropInbox : public Behaviour, public IQrixDropReceiver
{
public:
    std::vector<QrixDropMessage> got;
    void OnQrixDropMessage(const QrixDropMessage& m) override { got.push_back(m); }
};

// An overlay canvas "Canvas" on a 400 x 600 screen (world units are screen pixels), a board holding
// a spacer and the draggable cell at screen (100, 300), and a drop slot at screen (300, 300).
class Drag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Install();
        Screen::SetResolution(400, 600, false);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* cgo = GameObject::CreateWith<RectTransform>("Canvas");
        canvas = cgo->AddComponent<Canvas>();
        cgo->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
        board = Rect("Board", canvas->transform(), Vector2::zero(), Vector2(400, 600));
        Rect("Spacer", board, Vector2(0, 200), Vector2(10, 10));
        cell = Rect("Cell", board, Vector2(-100, 0), Vector2(80, 80));
        cellImage = cell->gameObject()->AddComponent<Image>();
        drag = cell->gameObject()->AddComponent<QrixDrag>();
        drag->rayCastMask = 1 << kCellLayer;
        slot = AddTarget("Slot", Vector2(100, 0), 0);
        slotInbox = slot->gameObject()->AddComponent<DropInbox>();

        drag->OnPrevBeginDragAction.Add([this](QrixDrag*, PointerEventData* e) { Log("prevbegin", e); });
        drag->OnBeginDragAction.Add([this](QrixDrag*, PointerEventData* e) { Log("begin", e); });
        drag->OnPrevEndDragAction.Add([this](QrixDrag*, PointerEventData* e) { Log("prevend", e); });
        drag->OnEndDragAction.Add([this](QrixDrag*, PointerEventData* e) { Log("end", e); });
        drag->OnTweenStartAction.Add([this](QrixDrag*) { log.push_back("tweenstart"); });
        drag->OnTweenOverAction.Add([this](QrixDrag*) { log.push_back("tweenover"); });
        Frame();
    }

    RectTransform* AddTarget(const std::string& name, const Vector2& pos, float z, int layer = kCellLayer)
    {
        RectTransform* rt = Rect(name, board, pos, Vector2(80, 80));
        rt->SetLocalPosition(Vector3(rt->localPosition().x, rt->localPosition().y, z));
        rt->gameObject()->SetLayer(layer);
        rt->gameObject()->AddComponent<BoxCollider2D>()->size = Vector2(80, 80);
        return rt;
    }

    void Log(const char* what, PointerEventData* e) { log.push_back(std::string(what) + (e ? "" : "(none)")); }

    void Frame() { app.Step(1.0f / 60.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Touch(TouchPhase phase, const Vector2& p)
    {
        Input::SimulateTouch(1, phase, p);
        Frame();
    }
    // Finger down on the cell, carried in steps to `to`, lifted there.
    void DragTo(const Vector2& to, bool lift = true)
    {
        const Vector2 from(100, 300);
        Touch(TouchPhase::Began, from);
        for (int i = 1; i <= 4; ++i)
            Touch(TouchPhase::Moved, from + (to - from) * (i / 4.0f));
        if (lift)
            Touch(TouchPhase::Ended, to);
    }
    static Vector2 XY(const Vector3& v) { return Vector2(v.x, v.y); }

    App app;
    Canvas* canvas = nullptr;
    RectTransform* board = nullptr;
    RectTransform* cell = nullptr;
    Image* cellImage = nullptr;
    QrixDrag* drag = nullptr;
    RectTransform* slot = nullptr;
    DropInbox* slotInbox = nullptr;
    std::vector<std::string> log;
};

TEST_F(Drag, CarriesTheCellAboveTheUiAndFindsTheSlotUnderTheDropPoint)
{
    drag->sendHoverEvent = true;
    std::vector<Collider2D*> dropped;
    int drops = 0;
    drag->OnDropColliderAction.Add(
        [&](QrixDrag*, const std::vector<Collider2D*>& c)
        {
            dropped = c;
            ++drops;
        });
    DragTo(Vector2(300, 300), false);
    // While carried: under the canvas, drawn last, letting touches through, under the finger.
    EXPECT_TRUE(drag->isDragging());
    EXPECT_EQ(cell->parent(), canvas->transform());
    EXPECT_EQ(cell->GetSiblingIndex(), canvas->transform()->childCount() - 1);
    EXPECT_FALSE(cellImage->raycastTarget());
    EXPECT_EQ(drag->prevParent(), board);
    EXPECT_NEAR(cell->position().x, 300, 1e-3f);
    Touch(TouchPhase::Ended, Vector2(300, 300));

    ASSERT_EQ(drops, 1);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], slot->GetComponent<Collider2D>());
    EXPECT_TRUE(slotInbox->got.empty()); // a listener takes the drop: no message by name
    // Released without auto-back: stays where dropped, under its old parent, at its old index.
    EXPECT_EQ(cell->parent(), board);
    EXPECT_EQ(cell->GetSiblingIndex(), 1);
    EXPECT_NEAR(cell->position().x, 300, 1e-3f);
    EXPECT_TRUE(cellImage->raycastTarget());
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(log, (std::vector<std::string>{"prevbegin", "begin", "prevend", "end"}));
}

TEST_F(Drag, WithoutListenerTheDropGoesByMessageToTargetsAndToTheCell)
{
    drag->sendHoverEvent = true;
    drag->triggerType = QrixDrag::TriggerType::Circle;
    drag->triggerRadius = 10;
    // The cell's own collider is found too: it gets the array, never the target's message.
    cell->gameObject()->SetLayer(kCellLayer);
    cell->gameObject()->AddComponent<BoxCollider2D>()->size = Vector2(80, 80);
    auto* cellInbox = cell->gameObject()->AddComponent<DropInbox>();
    RectTransform* other = AddTarget("Other", Vector2(100, 40), 5); // overlaps the slot's top half
    auto* otherInbox = other->gameObject()->AddComponent<DropInbox>();
    DragTo(Vector2(300, 310));

    ASSERT_EQ(slotInbox->got.size(), 1u);
    EXPECT_EQ(slotInbox->got[0].method, "OnDrop");
    EXPECT_EQ(slotInbox->got[0].dragged, cell->gameObject());
    ASSERT_EQ(otherInbox->got.size(), 1u);
    ASSERT_EQ(cellInbox->got.size(), 1u);
    const auto& all = cellInbox->got[0].colliders;
    ASSERT_EQ(all.size(), 3u);
    // By increasing depth: the cell and slot at z 0 before the deeper one at z 5.
    EXPECT_EQ(all.back(), other->GetComponent<Collider2D>());
    EXPECT_EQ(cellInbox->got[0].dragged, nullptr);
}

struct TriggerCase
{
    const char* name;
    bool sendHoverEvent;
    QrixDrag::TriggerType type;
    float radius;
    Vector2 range;
    float angle; // of the trigger point
    bool found;
};

// A narrow target 30..70 px right of the drop point; which trigger shapes reach it.
TEST_F(Drag, TriggerShapesReachTargetsBesideTheDropPoint)
{
    const TriggerCase cases[] = {
        {"point misses", true, QrixDrag::TriggerType::Point, 1, {1, 1}, 0, false},
        {"circle reaches", true, QrixDrag::TriggerType::Circle, 35, {1, 1}, 0, true},
        {"circle too small", true, QrixDrag::TriggerType::Circle, 25, {1, 1}, 0, false},
        {"box reaches", true, QrixDrag::TriggerType::Range, 1, {35, 5}, 0, true},
        {"box turned away", true, QrixDrag::TriggerType::Range, 1, {35, 5}, 90, false},
        {"no search without hover events", false, QrixDrag::TriggerType::Circle, 35, {1, 1}, 0, false},
    };
    slot->GetComponent<BoxCollider2D>()->size = Vector2(40, 10);
    slot->SetAnchoredPosition(Vector2(150, 0)); // screen x 330..370 at y 300
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        drag->sendHoverEvent = c.sendHoverEvent;
        drag->triggerType = c.type;
        drag->triggerRadius = c.radius;
        drag->triggerRange = c.range;
        drag->releaseAutoBack = true;
        drag->backEffect = QrixDrag::DragBackEffect::Immediately;
        cell->SetLocalEulerAngles(Vector3(0, 0, c.angle));
        int drops = 0;
        auto token = drag->OnDropColliderAction.Add([&](QrixDrag*, const std::vector<Collider2D*>&) { ++drops; });
        DragTo(Vector2(300, 300));
        EXPECT_EQ(drops, c.found ? 1 : 0);
        drag->OnDropColliderAction.Remove(token);
        EXPECT_NEAR(cell->position().x, 100, 1e-3f); // sent back at once for the next case
    }
}

TEST_F(Drag, LayerAndDepthLimitTheSearch)
{
    drag->sendHoverEvent = true;
    drag->raycastDepth = 50;
    slot->gameObject()->SetLayer(kCellLayer + 1);
    AddTarget("TooDeep", Vector2(100, 0), 60);
    RectTransform* near = AddTarget("Near", Vector2(100, 0), -40);
    std::vector<Collider2D*> dropped;
    drag->OnDropColliderAction.Add([&](QrixDrag*, const std::vector<Collider2D*>& c) { dropped = c; });
    DragTo(Vector2(300, 300));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], near->GetComponent<Collider2D>());
}

TEST_F(Drag, ReleaseOverNothingWithTweenBackGlidesHomeKeptOnTop)
{
    drag->releaseAutoBack = true;
    drag->backEffect = QrixDrag::DragBackEffect::TweenPosition;
    drag->backDuring = 0.5f;
    DragTo(Vector2(200, 500));
    // Returning: under the board again, disabled, on a canvas of its own above the root canvas.
    EXPECT_EQ(cell->parent(), board);
    EXPECT_FALSE(drag->enabled());
    EXPECT_FALSE(drag->canDrag());
    Canvas* kept = cell->GetComponent<Canvas>();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->overrideSorting());
    EXPECT_EQ(kept->sortingOrder(), canvas->sortingOrder() + 1);
    Frames(15);
    EXPECT_GT(cell->position().y, 300 + 1);
    EXPECT_LT(cell->position().y, 500 - 1);
    Frames(20);
    EXPECT_NEAR(cell->position().x, 100, 1e-2f);
    EXPECT_NEAR(cell->position().y, 300, 1e-2f);
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(drag->canDrag());
    EXPECT_EQ(cell->GetSiblingIndex(), 1);
    EXPECT_EQ(cell->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"prevbegin", "begin", "prevend", "tweenstart", "end", "tweenover"}));
    // And it can be picked up again.
    log.clear();
    DragTo(Vector2(200, 400), false);
    EXPECT_TRUE(drag->isDragging());
}

struct BackCase
{
    QrixDrag::DragBackEffect effect;
    std::vector<std::string> events; // after the release's own events
    bool destroyed;
    bool home;
};

TEST_F(Drag, ReturnEffects)
{
    using E = QrixDrag::DragBackEffect;
    const BackCase cases[] = {
        {E::Keep, {}, false, false},
        {E::None, {"tweenstart"}, false, true},
        {E::Immediately, {"tweenstart"}, false, true},
        {E::TweenScale, {"tweenstart", "tweenover"}, false, true},
        {E::ScaleDestroy, {"tweenstart", "tweenover"}, true, false},
        {E::FadeOutDestroy, {"tweenstart", "tweenover"}, true, false},
        {E::Destroy, {"tweenstart"}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.effect));
        if (!cell)
        {
            // The last case destroyed the cell: a fresh one for the next.
            cell = Rect("Cell", board, Vector2(-100, 0), Vector2(80, 80));
            cellImage = cell->gameObject()->AddComponent<Image>();
            drag = cell->gameObject()->AddComponent<QrixDrag>();
            drag->OnTweenStartAction.Add([this](QrixDrag*) { log.push_back("tweenstart"); });
            drag->OnTweenOverAction.Add([this](QrixDrag*) { log.push_back("tweenover"); });
            Frame();
        }
        cell->SetAnchoredPosition(Vector2(-100, 0)); // Keep left it where it was dropped
        Ref<RectTransform> target(cell);
        DragTo(Vector2(250, 450));
        log.clear();
        drag->BackPosition(c.effect);
        if (c.effect == E::TweenScale)
        {
            EXPECT_EQ(cell->localScale(), Vector3::zero()); // pops up from nothing at home
        }
        if (c.effect == E::FadeOutDestroy)
        {
            auto* group = cell->GetComponent<CanvasGroup>();
            ASSERT_NE(group, nullptr);
            EXPECT_FALSE(group->blocksRaycasts());
        }
        Frames(40);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(!target, c.destroyed);
        if (target)
        {
            const Vector3 p = target->position();
            EXPECT_EQ(std::abs(p.x - 100) < 1e-2f && std::abs(p.y - 300) < 1e-2f, c.home);
            EXPECT_NEAR(target->localScale().x, 1, 1e-4f);
            // Keep leaves it where it was released (under its old parent again).
            if (c.effect == E::Keep)
            {
                EXPECT_NEAR(target->position().x, 250, 1e-2f);
            }
        }
        else
            cell = nullptr;
    }
}

TEST_F(Drag, VetoOnPressStartsNothing)
{
    int asked = 0;
    drag->DragValidCheckEvent = [&](PointerEventData*)
    {
        ++asked;
        return false;
    };
    DragTo(Vector2(300, 300));
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cell->parent(), board);
    EXPECT_NEAR(cell->position().x, 100, 1e-3f);
}

TEST_F(Drag, VetoOnThresholdDragSilencesTheTouchUntilTheNextAcceptedOne)
{
    drag->dragOnPointerDown = false;
    bool allow = false;
    drag->DragValidCheckEvent = [&](PointerEventData*) { return allow; };
    DragTo(Vector2(300, 300), false);
    EXPECT_FALSE(drag->canDrag());
    allow = true; // too late for this touch: it began vetoed
    Touch(TouchPhase::Moved, Vector2(320, 300));
    Touch(TouchPhase::Ended, Vector2(320, 300));
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(cell->position().x, 100, 1e-3f);

    DragTo(Vector2(300, 300));
    EXPECT_TRUE(drag->canDrag());
    EXPECT_EQ(log, (std::vector<std::string>{"prevbegin", "begin", "prevend", "end"}));
    // A threshold drag grabs where it began (the first move, 50 px on): the cell keeps that gap.
    EXPECT_NEAR(cell->position().x, 250, 1e-3f);
}

TEST_F(Drag, FocusLossEndsTheDragAsAReleaseWithoutPointerData)
{
    drag->releaseAutoBack = true;
    drag->backEffect = QrixDrag::DragBackEffect::Immediately;
    DragTo(Vector2(300, 300), false);
    Input::SimulateFocus(false);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"prevbegin", "begin", "prevend(none)", "tweenstart", "end(none)"}));
    EXPECT_FALSE(drag->isDragging());
    EXPECT_NEAR(cell->position().x, 100, 1e-3f);
    // The finger still on the glass moves nothing and its lift ends nothing twice.
    Input::SimulateFocus(true);
    Touch(TouchPhase::Moved, Vector2(250, 350));
    Touch(TouchPhase::Ended, Vector2(250, 350));
    EXPECT_EQ(log.size(), 5u);
    EXPECT_NEAR(cell->position().x, 100, 1e-3f);
}

TEST_F(Drag, PickUpScalesUpAndPutDownScalesBack)
{
    drag->dragChangeScale = 1.2f;
    DragTo(Vector2(200, 300), false);
    // Four move frames after the press: ~0.08 s of the 0.4 s grow.
    EXPECT_GT(cell->localScale().x, 1.0f);
    EXPECT_LT(cell->localScale().x, 1.2f);
    Frames(20);
    EXPECT_NEAR(cell->localScale().x, 1.2f, 1e-4f);
    Touch(TouchPhase::Ended, Vector2(200, 300));
    EXPECT_LT(cell->localScale().x, 1.2f);
    Frames(15);
    EXPECT_NEAR(cell->localScale().x, 1.0f, 1e-4f);
}

TEST_F(Drag, OffsetsAndOriginPoint)
{
    // Grabbed 20 px right of its centre the cell keeps that offset; with the origin point its pivot
    // goes under the finger; dragOffset adds a hundredth of itself.
    drag->dragOffset = Vector2(0, 500);
    Touch(TouchPhase::Began, Vector2(120, 300));
    Touch(TouchPhase::Moved, Vector2(220, 300));
    EXPECT_NEAR(cell->position().x, 200, 1e-3f);
    EXPECT_NEAR(cell->position().y, 305, 1e-3f);
    Touch(TouchPhase::Ended, Vector2(220, 300));
    drag->isDragOriginPoint = true;
    Touch(TouchPhase::Began, Vector2(210, 300));
    Touch(TouchPhase::Moved, Vector2(260, 300));
    EXPECT_NEAR(cell->position().x, 260, 1e-3f);
    Touch(TouchPhase::Ended, Vector2(260, 300));
}
} // namespace
