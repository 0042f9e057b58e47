/*
 * Checks that a progress bar turns fractions into fill widths, at once or through a tween, on one
 * fill or two. The fixture limits the widths to 20..380, and the tween tests first set a starting
 * fraction, so the widths and callback counts they read later have a known origin.
 */
#include <gtest/gtest.h>

#include "core/widgets/common/MyProgressBar.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;

class ProgressBarTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the canvas the bar is parented to.
        WidgetTest::SetUp();
        RectTransform* root = MakeRect("Bar", canvas, {0, 0}, {400, 40});
        // The fills differ in height, 30 against 20, so comparing whole sizes also shows that each
        // kept its own.
        fill = MakeRect("Fill", root, {0, 0}, {50, 30});
        fill2 = MakeRect("Fill2", root, {0, 0}, {50, 20});
        bar = root->gameObject()->AddComponent<MyProgressBar>();
        bar->minWidth = 20;
        bar->maxWidth = 380;
        bar->target = fill;
        bar->target2 = fill2;
    }

    MyProgressBar* bar = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* fill2 = nullptr;
};

TEST_F(ProgressBarTest, WidthFollowsTheFractionWithinTheBoundsAndKeepsTheHeight)
{
    struct Case
    {
        float pro;
        float width;
    };
    // The width is 20 + fraction * 360, so 0.5 gives 200; 1.5 and -1 are held to the ends, 380 and
    // 20.
    for (const Case& c : {Case{0, 20}, Case{0.5f, 200}, Case{1, 380}, Case{1.5f, 380}, Case{-1, 20}})
    {
        SCOPED_TRACE(c.pro);
        EXPECT_FLOAT_EQ(bar->CalWidthByPro(c.pro), c.width);
        bar->InitProgress(c.pro);
        EXPECT_EQ(fill->sizeDelta(), Vector2(c.width, 30));
    }
    bar->InitProgress(0.25f, 0.75f);
    EXPECT_EQ(fill->sizeDelta(), Vector2(110, 30));
    EXPECT_EQ(fill2->sizeDelta(), Vector2(290, 20));
}

TEST_F(ProgressBarTest, ANewTweenStopsTheOldOneWithoutItsCallback)
{
    bar->InitProgress(0);
    std::vector<int> done;
    bar->TweeenProgress(1, [&] { done.push_back(1); });
    Run(0.1f);
    EXPECT_GT(fill->sizeDelta().x, 20);
    EXPECT_LT(fill->sizeDelta().x, 380);
    // Starts while the first tween is partway; a list holding only 2 at the end shows that the
    // first callback was dropped, not just delayed.
    bar->TweeenProgress(0.5f, [&] { done.push_back(2); });
    Run(0.5f);
    EXPECT_EQ(done, std::vector<int>{2});
    EXPECT_EQ(fill->sizeDelta(), Vector2(200, 30));
}

TEST_F(ProgressBarTest, TwoFractionTweenMovesBothFillsAndCallsBackOnceOnGameTime)
{
    bar->InitProgress(0, 0);
    int done = 0;
    Time::SetTimeScale(0);
    bar->TweeenProgress(1, 0.5f, [&] { ++done; });
    Run(0.5f);
    EXPECT_EQ(fill->sizeDelta().x, 20); // frozen while paused
    EXPECT_EQ(done, 0);
    Time::SetTimeScale(1);
    Run(0.3f);
    EXPECT_EQ(fill->sizeDelta(), Vector2(380, 30));
    EXPECT_EQ(fill2->sizeDelta(), Vector2(200, 20));
    EXPECT_EQ(done, 1);

    // A bar without a second fill still tweens its first.
    bar->target2 = nullptr;
    // The counter still holds 1 from the tween above, so this one brings it to 2.
    bar->TweeenProgress(0, 1, [&] { ++done; });
    Run(0.3f);
    EXPECT_EQ(fill->sizeDelta().x, 20);
    EXPECT_EQ(done, 2);
}
} // namespace
