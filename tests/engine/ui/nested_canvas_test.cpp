// A disabled canvas stops drawing and taking touches on its own graphics only: an enabled canvas
// nested below it (a full-screen popup over a switched-off home screen) still draws and is clicked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::ImageAt;

class NestedCanvas : public uitest::UITest
{
public:
    void SetUp() override
    {
        UITest::SetUp();
        home = MakeCanvas("Home");
        Canvas::ForceUpdateCanvases();
        back = ImageAt("Back", home->transform(), Vector2::zero(), Vector2(400, 600));
        back->SetColor(Color(1, 0, 0, 1));
        back->gameObject()->AddComponent<Button>()->onClick.Add([this] { ++backClicks; });
        Image* pop = ImageAt("Pop", home->transform(), Vector2::zero(), Vector2(200, 200));
        pop->SetColor(Color(0, 1, 0, 1));
        popGo = pop->gameObject();
        popCanvas = popGo->AddComponent<Canvas>();
        popGo->AddComponent<GraphicRaycaster>();
        Image* close = ImageAt("Close", popGo->transform(), Vector2::zero(), Vector2(50, 50));
        close->SetColor(Color(0, 1, 0, 1));
        close->gameObject()->AddComponent<Button>()->onClick.Add([this] { ++closeClicks; });
        Frame();
    }

    std::string TopAt(const Vector2& p)
    {
        PointerEventData e;
        e.position = p;
        std::vector<RaycastResult> hits;
        events->RaycastAll(e, hits);
        return hits.empty() ? "" : hits.front().gameObject->name;
    }

    struct Drawn
    {
        int red = 0, green = 0; // vertices
        int greenAlpha = -1;
    };
    // What the home and popup layers hold now.
    Drawn Count() const
    {
        Drawn d;
        for (Canvas* c : {home, popCanvas})
        {
            DrawLayer2D* l = c->drawLayer();
            if (!l || !l->enabled)
                continue;
            for (const Vertex2D& v : l->batch.vertices())
            {
                // Button tints scale both channels alike.
                if (v.color.r > 0 && v.color.g == 0)
                    ++d.red;
                if (v.color.g > 0 && v.color.r == 0)
                {
                    ++d.green;
                    d.greenAlpha = v.color.a;
                }
            }
        }
        return d;
    }

    Canvas* home = nullptr;
    Canvas* popCanvas = nullptr;
    GameObject* popGo = nullptr;
    Image* back = nullptr;
    int backClicks = 0, closeClicks = 0;
    const Vector2 centre{200, 300};
    const Vector2 corner{20, 20}; // on the home's background only
};

TEST_F(NestedCanvas, PopupOverADisabledHomeStillDrawsAndTakesClicks)
{
    EXPECT_EQ(Count().red, 4);
    EXPECT_EQ(Count().green, 8);
    const uint64_t place = home->drawLayer()->sequence();

    home->SetEnabled(false);
    Frame();
    ASSERT_NE(home->drawLayer(), nullptr);
    EXPECT_EQ(home->drawLayer()->sequence(), place); // same layer, same place in the draw order
    EXPECT_EQ(Count().red, 0);
    EXPECT_EQ(Count().green, 8); // the popup and its button, inline in the home's layer
    EXPECT_EQ(TopAt(centre), "Close");
    EXPECT_EQ(TopAt(corner), "");
    Tap(centre);
    Tap(corner);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_EQ(backClicks, 0);

    // Back on: both again, the popup above the background.
    home->SetEnabled(true);
    Frame();
    EXPECT_EQ(Count().red, 4);
    EXPECT_EQ(Count().green, 8);
    Tap(corner);
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(TopAt(centre), "Close");
}

struct ShowCase
{
    const char* name;
    void (*change)(NestedCanvas&);
    int green; // popup vertices drawn
    int alpha; // their alpha, when drawn
    int closeClicks;
};

class UnderADisabledHome : public NestedCanvas, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(UnderADisabledHome, WhatStillShows)
{
    const ShowCase& c = GetParam();
    home->SetEnabled(false);
    c.change(*this);
    Frame();
    const Drawn d = Count();
    EXPECT_EQ(d.red, 0);
    EXPECT_EQ(d.green, c.green);
    if (c.green > 0)
    {
        EXPECT_NEAR(d.greenAlpha, c.alpha, 1);
    }
    Tap(centre);
    EXPECT_EQ(closeClicks, c.closeClicks);
    EXPECT_EQ(backClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnderADisabledHome,
    ::testing::Values(
        ShowCase{"Inline", [](NestedCanvas&) {}, 8, 255, 1},
        ShowCase{"OverrideSorting",
                 [](NestedCanvas& t)
                 {
                     t.popCanvas->SetOverrideSorting(true);
                     t.popCanvas->SetSortingOrder(5);
                 },
                 8, 255, 1},
        ShowCase{"PopupDeactivated", [](NestedCanvas& t) { t.popGo->SetActive(false); }, 0, -1, 0},
        ShowCase{"HomeDeactivated", [](NestedCanvas& t) { t.home->gameObject()->SetActive(false); }, 0, -1, 0},
        ShowCase{"PopupCanvasDisabledToo", [](NestedCanvas& t) { t.popCanvas->SetEnabled(false); }, 0, -1, 0},
        ShowCase{"HomeGroupFadesAndLetsTouchesThrough",
                 [](NestedCanvas& t)
                 {
                     auto* g = t.home->gameObject()->AddComponent<CanvasGroup>();
                     g->SetAlpha(0.5f);
                     g->SetBlocksRaycasts(false);
                 },
                 8, 128, 0}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(NestedCanvas, OnlyTheDisabledCanvasOwnGraphicsGoInsideAnEnabledRoot)
{
    // Home on, the popup's canvas off, a canvas below the popup on.
    GameObject* inner = ImageAt("Inner", popGo->transform(), Vector2(0, 80), Vector2(20, 20))->gameObject();
    inner->GetComponent<Image>()->SetColor(Color(0, 1, 0, 1));
    inner->AddComponent<Canvas>();
    inner->AddComponent<GraphicRaycaster>();
    popCanvas->SetEnabled(false);
    Frame();
    EXPECT_EQ(Count().red, 4);
    EXPECT_EQ(Count().green, 4); // Inner only: Pop and Close belong to the disabled canvas
    EXPECT_EQ(TopAt(centre), "Back");
    EXPECT_EQ(TopAt(centre + Vector2(0, 80)), "Inner");
}

TEST_F(NestedCanvas, ADisabledCanvasKeepsItsPlaceAmongEqualLayers)
{
    // A later root of the same order covers the home; the home switched off must not jump above it.
    Canvas* later = MakeCanvas("Later");
    ImageAt("Cover", later->transform(), Vector2::zero(), Vector2(100, 100));
    Frame();
    EXPECT_EQ(TopAt(centre), "Cover");
    home->SetEnabled(false);
    Frame();
    EXPECT_EQ(TopAt(centre), "Cover");
    EXPECT_EQ(TopAt(centre + Vector2(80, 0)), "Pop");
    // Its layer goes dark once nothing enabled is drawn in it.
    popCanvas->SetEnabled(false);
    Frame();
    EXPECT_FALSE(home->drawLayer() && home->drawLayer()->enabled);
    EXPECT_TRUE(home->drawLayer() == nullptr || home->drawLayer()->batch.empty());
}
} // namespace
