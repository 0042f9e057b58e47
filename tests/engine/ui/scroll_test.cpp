// ScrollRect: dragging, clipping by its viewport, inertia after a fling, elastic edges, positions.
#include <gtest/gtest.h>

#include "engine/render/Batch2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::ImageAt;
using uitest::Rect;

// A 200 x 200 viewport at the screen centre (200, 300) over a 200 x 1000 column of ten 100-unit rows.
class Scroll : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
        RectTransform* view = Rect("Scroll", canvas->transform(), Vector2::zero(), Vector2(200, 200));
        view->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.2f));
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        RectTransform* viewport = Rect("Viewport", view, Vector2::zero(), Vector2::zero(), {0, 0}, {1, 1});
        viewport->gameObject()->AddComponent<RectMask2D>();
        content = Rect("Content", viewport, Vector2::zero(), Vector2(0, 1000), {0, 1}, {1, 1}, {0.5f, 1});
        auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        column->childForceExpandHeight = false;
        column->childControlHeight = false;
        for (int i = 0; i < 10; ++i)
        {
            Image* row = ImageAt("Row" + std::to_string(i), content, Vector2::zero(), Vector2(200, 100));
            auto* b = row->gameObject()->AddComponent<Button>();
            b->onClick.Add([this, i] { clicked = i; });
        }
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
        scroll->horizontal = false;
        Frame();
    }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicked = -1;
};

TEST_F(Scroll, ClipsItsContentToTheViewport)
{
    const Batch2D& b = canvas->drawLayer()->batch;
    // Background + the two visible rows (0 and 1); rows 2..9 lie wholly outside and are culled.
    EXPECT_EQ(b.vertices().size(), 3u * 4);
    bool scissored = false;
    for (auto& c : b.commands())
        if (c.scissor)
        {
            scissored = true;
            EXPECT_EQ(c.scissorRect, engine::Rect(100, 200, 200, 200));
        }
    EXPECT_TRUE(scissored);
    // A row below the viewport takes no tap even where its rectangle would be.
    Tap(Vector2(200, 150));
    EXPECT_EQ(clicked, -1);
    Tap(Vector2(200, 350));
    EXPECT_EQ(clicked, 0);
}

TEST_F(Scroll, DraggingMovesTheContentAndCancelsTheClick)
{
    Down(Vector2(200, 250));
    Move(Vector2(200, 270));
    Move(Vector2(200, 330));
    // The drag starts where it passed the threshold: the content follows from there.
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3f);
    Up(Vector2(200, 330));
    EXPECT_EQ(clicked, -1);
}

TEST_F(Scroll, FlingsWithInertiaAndSlowsDown)
{
    Down(Vector2(200, 220));
    for (int i = 1; i <= 6; ++i)
        Move(Vector2(200, 220 + i * 15.0f)); // 15 px a frame: 900 units/s
    Up(Vector2(200, 310));
    float released = content->anchoredPosition().y;
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 300);
    Frames(10);
    float after = content->anchoredPosition().y;
    EXPECT_GT(after, released + 30);     // kept moving
    EXPECT_LT(scroll->velocity().y, v0); // and slowed down
    Frames(240);
    EXPECT_EQ(scroll->velocity().y, 0);
    // Still within its range.
    EXPECT_LE(content->anchoredPosition().y, 800 + 1e-2f);
    EXPECT_GE(content->anchoredPosition().y, 0);
}

TEST_F(Scroll, ElasticEdgesSpringBack)
{
    Down(Vector2(200, 300));
    Move(Vector2(200, 250));
    Move(Vector2(200, 150)); // pulled 150 past the top: rubber band gives less
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -150);
    Up(Vector2(200, 150));
    Frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(Scroll, NormalizedPosition)
{
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f); // at the top
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    std::vector<Vector2> seen;
    scroll->onValueChanged.Add([&](Vector2 v) { seen.push_back(v); });
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].y, 0.5f, 1e-4f);
}
} // namespace
