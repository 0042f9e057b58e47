/*
 * Builds a small UI world for tests and drives it with simulated touches, one fixed frame at a
 * time. UITest's SetUp installs input, sets the screen and adds an event system; the canvas,
 * rectangle and image helpers then build the objects to test. The touch helpers set the input and
 * step the App, so a test can check the result as soon as they return. EventLog, added to an
 * object, writes the pointer events it receives into a list that the test owns.
 */
#pragma once
// A UI world on the null renderer: a screen size, an event system, and helpers that build canvases
// and rectangles and press the screen (positions in screen pixels from the bottom-left).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest
{
using namespace engine;

// With the default centre anchors, the position is an offset from the parent's centre and size is
// the real size. With anchors spread apart, size is added to the span between them: anchors {0, 0}
// to {1, 1} with size zero fill the parent.
inline RectTransform* Rect(const std::string& name, Transform* parent, const Vector2& anchoredPosition,
                           const Vector2& size, const Vector2& anchorMin = {0.5f, 0.5f},
                           const Vector2& anchorMax = {0.5f, 0.5f}, const Vector2& pivot = {0.5f, 0.5f})
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    // Set after the anchors and pivot, because size delta and anchored position are measured
    // against them.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

inline Image* ImageAt(const std::string& name, Transform* parent, const Vector2& anchoredPosition,
                      const Vector2& size)
{
    return Rect(name, parent, anchoredPosition, size)->gameObject()->AddComponent<Image>();
}

class UITest : public ::testing::Test
{
protected:
    // Derived fixtures call this before making a canvas, so the canvas meets a 400 x 600 screen
    // whose centre is (200, 300).
    void SetUp() override
    {
        Input::Install();
        Screen::SetResolution(400, 600, false);
        GameObject* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
    }

    // An overlay canvas (1 unit = 1 pixel) with a raycaster.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }

    // The step is fixed, so tests can count time in frames: 10 frames are about 0.167 s.
    void Frame() { app.Step(1.0f / 60.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // Finger 0 down, moved and lifted, one frame each step.
    void Down(const Vector2& p)
    {
        Input::SimulateTouch(1, TouchPhase::Began, p);
        Frame();
    }
    void Move(const Vector2& p)
    {
        Input::SimulateTouch(1, TouchPhase::Moved, p);
        Frame();
    }
    void Up(const Vector2& p)
    {
        Input::SimulateTouch(1, TouchPhase::Ended, p);
        Frame();
    }
    void Tap(const Vector2& p)
    {
        Down(p);
        Up(p);
    }

    // GoogleTest builds a new fixture object for each test, so each test gets its own App.
    App app;
    EventSystem* events = nullptr;
};

// Records pointer events by name ("down Button", "click Button", ...).
class EventLog : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler
{
public:
    // Not owned: the list must outlive the events sent here. While it is null, only the last event
    // is kept.
    std::vector<std::string>* log = nullptr;
    PointerEventData last;
    void Add(const char* what, PointerEventData& e)
    {
        last = e;
        if (log)
            log->push_back(std::string(what) + " " + gameObject()->name);
    }
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Add("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Add("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begindrag", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("enddrag", e); }
    void OnDrop(PointerEventData& e) override { Add("drop", e); }
};
} // namespace uitest
