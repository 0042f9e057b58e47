/*
 * Gives touch widget tests a world whose canvas exists and is laid out before they add anything to
 * it. A derived fixture runs TouchWorld::SetUp first, because root() reads the canvas made there,
 * and then hangs rects from MakeRect under root(). Touches are aimed as offsets from centre, and
 * ExpectNear compares the resulting positions.
 */
#pragma once
// The UI test world with one overlay canvas (1 unit = 1 pixel, origin bottom-left) for the touch
// widgets.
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
#include "tests/engine/ui/ui_fixture.h"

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

class TouchWorld : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
        Canvas::ForceUpdateCanvases();
    }

    RectTransform* root() const { return static_cast<RectTransform*>(canvas->transform()); }

    Canvas* canvas = nullptr;
    // Half of a 400 x 600 screen, so a rect at anchored position zero under the root has its pivot
    // here.
    const Vector2 centre{200, 300};
};

// Checks each axis on its own, so x and y may both be off by the full tolerance.
inline void ExpectNear(const Vector2& actual, const Vector2& expected, float tol = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}
} // namespace touchtest
