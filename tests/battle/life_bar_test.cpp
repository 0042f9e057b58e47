// Life bars: the width of a ratio, the number labels, and the stacked fills of the long-lived units'
// bars that empty one after another.
#include <gtest/gtest.h>

#include "battle/hud/LifeProgressBar.h"
#include "battle/hud/MultiLifeProgressBar.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;

class LifeBarTest : public WidgetTest
{
protected:
    template <class Bar> Bar* MakeBar(int fills)
    {
        RectTransform* root = MakeRect("Bar", canvas, {0, 0}, {120, 20});
        Bar* bar = root->gameObject()->AddComponent<Bar>();
        bar->minWidth = 10;
        bar->maxWidth = 110;
        for (int i = 0; i < fills; ++i)
            fill[i] = MakeRect("Fill" + std::to_string(i + 1), root, {0, 0}, {50, 16});
        bar->target = Ref<RectTransform>(fill[0]);
        GameObject* label = GameObject::CreateWith<RectTransform>("Label", root);
        bar->text = Ref<Text>(label->AddComponent<Text>());
        return bar;
    }

    RectTransform* fill[3] = {};
};

TEST_F(LifeBarTest, TheWidthFollowsTheRatioWithinItsBoundsAndTheLabelsGroupWholeNumbers)
{
    LifeProgressBar* bar = MakeBar<LifeProgressBar>(1);
    struct Case
    {
        float pro, width;
    };
    for (const Case& c : {Case{0.5f, 60}, Case{1.3f, 110}, Case{-1, 10}, Case{0, 10}})
    {
        SCOPED_TRACE(c.pro);
        EXPECT_FLOAT_EQ(bar->CalWidthByPro(c.pro), c.width);
    }

    bar->InitProgress(0.5f, 1234.6f, 2000);
    EXPECT_EQ(bar->text->text(), "1,235/2,000");
    Run(0.3f);
    EXPECT_EQ(fill[0]->sizeDelta(), Vector2(60, 16)) << "tweened there, the height kept";

    // The per-frame form eases a tenth of a second's worth toward the ratio each frame.
    bar->InitProgress(1, 987);
    EXPECT_EQ(bar->text->text(), "987");
    float w = fill[0]->sizeDelta().x;
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 110);
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        bar->InitProgress(1, 987);
    }
    EXPECT_NEAR(fill[0]->sizeDelta().x, 110, 0.5f);

    // Without a fill nothing happens, not even the label.
    bar->target = {};
    bar->TweeenProgress(0.2f, 5);
    EXPECT_EQ(bar->text->text(), "987");
}

TEST_F(LifeBarTest, ThePerFrameLabelShowsTheLatestValueWhateverWroteTheLabelBefore)
{
    // The per-frame form keeps the text it formatted last: a repeated value, another form's label
    // or a text set from outside in between must still leave the label showing the value.
    LifeProgressBar* bar = MakeBar<LifeProgressBar>(1);
    struct Step
    {
        const char* write; // "frame", "max" (value/max form) or "text" (set from outside)
        float value;
        std::string label;
    };
    const Step steps[] = {
        {"frame", 987, "987"},         {"frame", 987, "987"},       {"max", 1500, "1,500/2,000"},
        {"frame", 987, "987"},         {"frame", 986.4f, "986"},    {"text", 0, "hit"},
        {"frame", 986.4f, "986"},      {"frame", 0, "0"},           {"frame", -0.0f, LifeProgressBar::Number(-0.0f)},
        {"frame", 1234567, "1,234,567"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.write) + " " + std::to_string(s.value));
        if (std::string(s.write) == "max")
            bar->InitProgress(0.5f, s.value, 2000);
        else if (std::string(s.write) == "text")
            bar->text->SetText("hit");
        else
            bar->InitProgress(1, s.value);
        EXPECT_EQ(bar->text->text(), s.label);
    }
}

TEST_F(LifeBarTest, StackedFillsEmptyOneAfterAnotherAtTheirSplitPoints)
{
    struct Case
    {
        int layers;
        float pro;
        // Per fill, top first: how much of its span it fills and whether it shows.
        float ratio[3];
        bool shown[3];
    };
    const Case cases[] = {
        {3, 0.8f, {0.402f, 1, 1}, {true, true, true}},
        {3, 0.5f, {0, 0.501f, 1}, {false, true, true}},
        {3, 0.2f, {0, 0, 0.6f}, {false, false, true}},
        {2, 0.25f, {0, 0.5f, 0}, {false, true, false}},
        {2, 0.75f, {0.5f, 1, 0}, {true, true, false}},
        {1, 0.3f, {0.3f, 0, 0}, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.layers << " layers at " << c.pro);
        MultiLifeProgressBar* bar = MakeBar<MultiLifeProgressBar>(c.layers);
        if (c.layers > 1)
            bar->target2 = Ref<RectTransform>(fill[1]);
        if (c.layers > 2)
            bar->target3 = Ref<RectTransform>(fill[2]);
        Frame();
        ASSERT_EQ(bar->Layers(), c.layers);
        bar->InitProgress(c.pro, 800, 1000);
        Run(0.3f);
        for (int i = 0; i < c.layers; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(fill[i]->gameObject()->activeSelf(), c.shown[i]);
            EXPECT_NEAR(bar->CalWidthByPro(i, c.pro), 10 + 100 * c.ratio[i], 0.05f);
            if (c.shown[i])
            {
                EXPECT_NEAR(fill[i]->sizeDelta().x, 10 + 100 * c.ratio[i], 0.05f);
            }
        }
        EXPECT_EQ(bar->text->text(), "800/1,000") << "written once";
        bar->gameObject()->SetActive(false);
    }
}
} // namespace
