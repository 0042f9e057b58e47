// The page view driven by real drags: flicks and slow drags, the glide, page bounds, looping, and
// the dot row that follows and can be tapped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/widgets/page/PageIndicator.h"
#include "core/widgets/page/PageItem.h"
#include "core/widgets/page/PageView.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace
{
using namespace engine;

RectTransform* Rect(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size,
                    const Vector2& anchor = {0.5f, 0.5f}, const Vector2& pivot = {0.5f, 0.5f})
{
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

std::shared_ptr<Sprite> Dot()
{
    return Sprite::Create(std::make_shared<Texture2D>(20, 20, Color32(255, 255, 255, 255)),
                          engine::Rect(0, 0, 20, 20));
}

// A 300 x 200 horizontal view at the centre of a 400 x 600 screen (screen x 50..350, y 200..400),
// pages side by side 300 apart, and a dot row below.
class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Install();
        Screen::SetResolution(400, 600, false);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* cgo = GameObject::CreateWith<RectTransform>("Canvas");
        cgo->AddComponent<Canvas>();
        cgo->AddComponent<GraphicRaycaster>();
        canvas = cgo->transform();
        Canvas::ForceUpdateCanvases();
        dots = Rect("Dots", canvas, Vector2(0, -200), Vector2(200, 20))->gameObject()->AddComponent<PageIndicator>();
        dots->defaultState = Dot();
        dots->selectedState = Dot();
        dots->space = 10;
    }

    void Build(int pages, bool loop = false)
    {
        RectTransform* v = Rect("Pages", canvas, Vector2::zero(), Vector2(300, 200));
        v->gameObject()->AddComponent<Image>();
        view = v->gameObject()->AddComponent<PageView>();
        view->horizontal = true;
        view->vertical = false;
        view->isLoop = loop;
        content = Rect("Content", v, Vector2::zero(), Vector2(300.0f * pages, 200), {0, 0.5f}, {0, 0.5f});
        for (int i = 0; i < pages; ++i)
            Rect("Page" + std::to_string(i), content, Vector2(300.0f * i, 0), Vector2(300, 200), {0, 0.5f},
                 {0, 0.5f})
                ->gameObject()
                ->AddComponent<Image>();
        view->SetContent(content);
        view->pageIndicator = Ref<PageIndicator>(dots);
        view->onPageChange.Add([this] { ++pageChanges; });
        view->onScrollOver.Add([this] { ++scrollOvers; });
        Frame(); // the view initialises after this frame's layout
    }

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
    // A horizontal drag across the view's middle, one move per frame, lifted where it ends.
    void Swipe(float fromX, float toX, int frames)
    {
        Touch(TouchPhase::Began, Vector2(fromX, 300));
        for (int i = 1; i <= frames; ++i)
            Touch(TouchPhase::Moved, Vector2(fromX + (toX - fromX) * i / frames, 300));
        Touch(TouchPhase::Ended, Vector2(toX, 300));
    }
    float ContentX() const { return content->anchoredPosition().x; }
    bool DotSelected(int i) const
    {
        return dots->transform()->GetChild(i)->GetComponent<Image>()->sprite() == dots->selectedState;
    }

    App app;
    Transform* canvas = nullptr;
    PageIndicator* dots = nullptr;
    PageView* view = nullptr;
    RectTransform* content = nullptr;
    int pageChanges = 0;
    int scrollOvers = 0;
};

TEST_F(Pages, InitNumbersThePagesAndBuildsOneDotEach)
{
    Build(5);
    EXPECT_EQ(view->totalPage(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(content->GetChild(i)->GetComponent<PageItem>()->index, i);
    ASSERT_EQ(dots->transform()->childCount(), 5);
    EXPECT_TRUE(DotSelected(0));
    EXPECT_FALSE(DotSelected(1));
    // A centred row, 20 wide dots 10 apart.
    auto* d0 = static_cast<RectTransform*>(dots->transform()->GetChild(0));
    auto* d4 = static_cast<RectTransform*>(dots->transform()->GetChild(4));
    EXPECT_NEAR(d0->anchoredPosition().x, -60, 1e-4f);
    EXPECT_NEAR(d4->anchoredPosition().x, 60, 1e-4f);
    EXPECT_EQ(d0->sizeDelta(), Vector2(20, 20));
    // A second Init adds a second row.
    view->Init(0);
    EXPECT_EQ(dots->transform()->childCount(), 10);
}

TEST_F(Pages, InitAfterLayoutTurnsTheLayoutGroupOff)
{
    RectTransform* v = Rect("Pages", canvas, Vector2::zero(), Vector2(300, 200));
    v->gameObject()->AddComponent<Image>();
    RectTransform* c = Rect("Content", v, Vector2::zero(), Vector2(900, 200), {0, 0.5f}, {0, 0.5f});
    auto* row = c->gameObject()->AddComponent<HorizontalLayoutGroup>();
    for (int i = 0; i < 3; ++i)
        Rect("Page" + std::to_string(i), c, Vector2::zero(), Vector2(300, 200));
    auto* pv = v->gameObject()->AddComponent<PageView>();
    pv->vertical = false;
    pv->SetContent(c);
    Frame();
    EXPECT_FALSE(row->enabled());
    EXPECT_EQ(pv->totalPage(), 2);
    // The pages keep where the row put them: page 1 is one page width right of page 0.
    auto x = [&](int i) { return static_cast<RectTransform*>(c->GetChild(i))->anchoredPosition().x; };
    EXPECT_NEAR(x(1) - x(0), 300, 1e-3f);
}

TEST_F(Pages, FirstAndLastPageBounds)
{
    Build(3);
    EXPECT_FALSE(view->HasPrevPage());
    EXPECT_TRUE(view->HasNextPage());
    view->PrevPage();
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(pageChanges, 0);

    view->GotoPage(2, false); // at once: page change, no glide to announce
    EXPECT_NEAR(ContentX(), -600, 1e-3f);
    EXPECT_EQ(pageChanges, 1);
    Frames(5);
    EXPECT_EQ(scrollOvers, 0);
    EXPECT_TRUE(DotSelected(2));
    EXPECT_FALSE(view->HasNextPage());
    view->NextPage();
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(pageChanges, 1);

    view->GotoPage(1, true); // glides, then says so
    EXPECT_NEAR(ContentX(), -600, 1e-3f);
    Frame();
    EXPECT_GT(ContentX(), -600);
    EXPECT_LT(ContentX(), -300);
    EXPECT_EQ(scrollOvers, 0);
    Frames(40);
    EXPECT_EQ(ContentX(), -300);
    EXPECT_EQ(scrollOvers, 1);
    EXPECT_EQ(view->currentPage(), 1);
}

struct LoopCase
{
    int pages;
    bool next; // NextPage from the last page, else PrevPage from the first
    int expected;
};

TEST_F(Pages, LoopingWrapsOnlyWithMoreThanTwoPages)
{
    const LoopCase cases[] = {
        {2, true, 1}, {2, false, 0}, {3, true, 0}, {3, false, 2}, {4, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pages) + (c.next ? " next" : " prev"));
        Build(c.pages, true);
        if (c.next)
            view->GotoPage(c.pages - 1, false);
        EXPECT_EQ(c.next ? view->HasNextPage() : view->HasPrevPage(), c.pages > 2);
        if (c.next)
            view->NextPage();
        else
            view->PrevPage();
        EXPECT_EQ(view->currentPage(), c.expected);
        Destroy(view->gameObject());
        for (int i = dots->transform()->childCount() - 1; i >= 0; --i)
            Destroy(dots->transform()->GetChild(i)->gameObject());
        Frame();
        pageChanges = scrollOvers = 0;
    }
}

struct SwipeCase
{
    const char* name;
    int startPage;
    float fromX, toX;
    int frames;
    int expectedPage;
};

TEST_F(Pages, FlicksAndSlowDrags)
{
    const SwipeCase cases[] = {
        // 60 px in 0.1 s: a flick, though the content moved far less than half a page.
        {"quick flick left", 0, 260, 200, 6, 1},
        {"quick flick right", 1, 140, 200, 6, 0},
        {"quick flick right on the first page", 0, 140, 200, 6, 0},
        // 120 px (40 % of the view) over half a second: springs back.
        {"slow drag of 40 %", 0, 300, 180, 30, 0},
        // 200 px slowly: the content passed half the view.
        {"slow drag past half", 0, 320, 120, 30, 1},
        {"slow drag past half back", 1, 100, 300, 30, 0},
        // Short quick moves are no flick either.
        {"quick 40 px", 0, 240, 200, 4, 0},
    };
    Build(3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        view->GotoPage(c.startPage, false);
        pageChanges = scrollOvers = 0;
        Swipe(c.fromX, c.toX, c.frames);
        EXPECT_EQ(view->currentPage(), c.expectedPage);
        EXPECT_EQ(pageChanges, c.expectedPage != c.startPage ? 1 : 0);
        Frames(60);
        EXPECT_EQ(ContentX(), -300.0f * c.expectedPage);
        EXPECT_EQ(scrollOvers, 1);
        EXPECT_TRUE(DotSelected(c.expectedPage));
        EXPECT_FALSE(DotSelected(c.expectedPage == 0 ? 1 : 0));
    }
}

TEST_F(Pages, ContentFollowsTheFingerWhileDragging)
{
    Build(3);
    Touch(TouchPhase::Began, Vector2(300, 300));
    Touch(TouchPhase::Moved, Vector2(280, 300));
    Touch(TouchPhase::Moved, Vector2(200, 300));
    Frames(20); // finger resting: no glide while held (and too slow for a flick)
    EXPECT_NEAR(ContentX(), -80, 1e-3f);
    Touch(TouchPhase::Ended, Vector2(200, 300));
    Frames(60);
    EXPECT_EQ(ContentX(), 0);
}

TEST_F(Pages, TappingADotTurnsToItsPage)
{
    Build(3);
    // Dot 2 sits 30 px right of the row's centre: screen (230, 100).
    Touch(TouchPhase::Began, Vector2(230, 100));
    Touch(TouchPhase::Ended, Vector2(230, 100));
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(DotSelected(2));
    EXPECT_FALSE(DotSelected(0));
    Frames(60);
    EXPECT_EQ(ContentX(), -600);
}

TEST_F(Pages, LoopingDragMovesTheLastPageInFrontOfTheFirst)
{
    Build(3, true);
    Touch(TouchPhase::Began, Vector2(100, 300));
    Touch(TouchPhase::Moved, Vector2(120, 300));
    Touch(TouchPhase::Moved, Vector2(140, 300));
    // Each right-moving step puts the last page before the first while the first still shows:
    // after two steps the cycle reads 1, 2, 0 with page 0 in view.
    auto at = [&](int i) { return static_cast<RectTransform*>(content->GetChild(i)); };
    EXPECT_EQ(at(0)->gameObject()->name, "Page1");
    EXPECT_EQ(at(1)->gameObject()->name, "Page2");
    EXPECT_EQ(at(2)->gameObject()->name, "Page0");
    EXPECT_NEAR(at(0)->anchoredPosition().x, -600, 1e-3f);
    EXPECT_NEAR(at(1)->anchoredPosition().x, -300, 1e-3f);
    EXPECT_NEAR(at(2)->anchoredPosition().x, 0, 1e-3f);
    Touch(TouchPhase::Ended, Vector2(140, 300));
    Frames(60);
    EXPECT_EQ(ContentX(), 0); // back on page 0, wherever it now sits among the children
    EXPECT_EQ(view->currentPage(), 0);
}
} // namespace
