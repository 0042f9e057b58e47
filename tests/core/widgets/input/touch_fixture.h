#pragma once
// A headless UI world for the touch widgets: a 400 x 600 screen, an event system, an overlay canvas
// (1 unit = 1 pixel, origin bottom-left), and finger 0 pressed, moved and lifted one frame a step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace touchtest
{
using namespace engine;

inline RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& anchoredPosition,
                               const Vector2& size, const Vector2& pivot = {0.5f, 0.5f})
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

// Notes the pointer events that reach its object.
class Recorder : public Behaviour, public IPointerDownHandler, public IPointerClickHandler
{
public:
    std::vector<std::string> seen;
    void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
    void OnPointerClick(PointerEventData&) override { seen.push_back("click"); }
};

class TouchWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Install();
        Screen::SetResolution(400, 600, false);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
        Canvas::ForceUpdateCanvases();
    }

    Canvas* MakeCanvas(const std::string& name)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    RectTransform* root() const { return static_cast<RectTransform*>(canvas->transform()); }

    void Frame() { app.Step(1.0f / 60.0f); }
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

    App app;
    Canvas* canvas = nullptr;
    const Vector2 centre{200, 300};
};

inline void ExpectNear(const Vector2& actual, const Vector2& expected, float tol = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}
} // namespace touchtest
