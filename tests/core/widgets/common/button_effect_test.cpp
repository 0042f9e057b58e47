/*
 * Builds a button with a shadowed label on the test canvas and follows its scale, colours, sounds,
 * vibrations and clicks. A click must pass the guards before it is heard, felt, animated or given
 * to the listeners. The squash, the idle pulse and the shine sweep are run with the time scale at
 * zero, since all three use unscaled time. Gray is tested as a tint and as a material swap, apart
 * from the interactive switch that also sets it. Fields that shape an animation are set before the
 * button's first frame, because the pulse starts there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/host/Vibrator.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Text.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;
using engine::host::VibrationCall;
using engine::host::Vibrator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Color kGray{0.6f, 0.6f, 0.6f, 0.7f};

class ButtonEffectTest : public WidgetTest
{
protected:
    // A 200 x 100 button at the canvas centre with a label that casts a shadow.
    ButtonEffect* MakeButton(float idleScale = 1)
    {
        RectTransform* rt = MakeRect("Btn", canvas, {0, 0}, {200, 100});
        rt->gameObject()->AddComponent<Image>();
        auto* label = MakeRect("Label", rt, {0, 0}, {180, 80})->gameObject()->AddComponent<Text>();
        // With the label out of the hit test, a tap lands on the button's own image.
        label->SetRaycastTarget(false);
        label->gameObject()->AddComponent<Shadow>();
        auto* b = rt->gameObject()->AddComponent<ButtonEffect>();
        b->idleTweenScale = idleScale;
        b->onClick.Add([this] { ++clicks; });
        return b;
    }

    int clicks = 0;
};

TEST_F(ButtonEffectTest, ClickGuardsDecideSoundVibrationSquashAndListeners)
{
    struct Case
    {
        const char* name;
        bool veto;
        bool vibrationOn;
        bool standardButtonOff;
        bool heard;
        bool vibrated;
    };
    const Case cases[] = {
        {"plain click", false, true, false, true, true},
        {"vetoed", true, true, false, false, false},
        {"vibration switched off", false, false, false, true, false},
        {"standard button not interactable", false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Vibrations, sounds and clicks are cleared for each case, because the checks below expect
        // exact counts.
        host::Host::Reset();
        sounds.clear();
        clicks = 0;
        GameUtil::SetVirateEnable(c.vibrationOn);
        ButtonEffect* b = MakeButton();
        if (c.veto)
            b->ClickCheckAction = [] { return false; };
        if (c.standardButtonOff)
            b->gameObject()->AddComponent<engine::Button>()->SetInteractable(false);
        Frame();

        Tap({0, 0});
        // After 0.1 s the squash is still within its 0.15 s way down, so a scale below 0.99 proves
        // that it is running.
        Run(0.1f);

        EXPECT_EQ(clicks, c.heard ? 1 : 0);
        EXPECT_EQ(sounds, c.heard ? std::vector<std::string>{"Audio/aud_click"} : std::vector<std::string>{});
        if (c.vibrated)
        {
            // This has to stop the test when it fails, because the next line reads the first call.
            ASSERT_EQ(Vibrator::calls().size(), 1u);
            EXPECT_EQ(Vibrator::calls()[0].milliseconds, 30);
        }
        else
        {
            EXPECT_THAT(Vibrator::calls(), IsEmpty());
        }
        // The squash runs only for a click that went through.
        EXPECT_EQ(b->transform()->localScale().x < 0.99f, c.heard);
        // All the buttons share the canvas centre, so an old one would stand in the way of the
        // next case's tap.
        DestroyImmediate(b->gameObject());
    }
    GameUtil::SetVirateEnable(true);
}

TEST_F(ButtonEffectTest, SquashRunsOnUnscaledTimeWhilePaused)
{
    ButtonEffect* b = MakeButton();
    Frame();
    Time::SetTimeScale(0);
    b->OnPointerClick(*std::make_unique<PointerEventData>());

    float smallest = 1;
    // Sixty frames are about one second, well beyond the 0.15 + 0.1 + 0.21 = 0.46 s that the whole
    // squash takes.
    for (int i = 0; i < 60; ++i)
    {
        Frame();
        smallest = std::min(smallest, b->transform()->localScale().x);
    }
    // Down to 0.93 in 0.15 s, back to rest 0.1 s later over 0.21 s.
    EXPECT_NEAR(smallest, 0.93f, 1e-3f);
    EXPECT_EQ(b->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonEffectTest, PulseRunsOnlyOutsideTheDeadBandAndRestartsAfterAClick)
{
    struct Case
    {
        float idle;
        bool pulses;
    };
    // Idle scales from 0.99 to 1.01 count as no pulse, with both ends included. 1.05 and 0.9 lie
    // outside and do pulse.
    for (const Case& c : {Case{1.0f, false}, Case{0.99f, false}, Case{1.01f, false}, Case{1.05f, true},
                          Case{0.9f, true}})
    {
        SCOPED_TRACE(c.idle);
        ButtonEffect* b = MakeButton(c.idle);
        Frame(); // first frame starts the pulse
        Time::SetTimeScale(0);
        // The start values lie outside any scale expected here, so the first frame replaces both.
        float lo = 10, hi = 0;
        for (int i = 0; i < 60; ++i)
        {
            Frame();
            lo = std::min(lo, b->transform()->localScale().x);
            hi = std::max(hi, b->transform()->localScale().x);
        }
        if (c.pulses)
        {
            // The pulse moves between rest and the idle scale, whichever is larger: 1.05 gives 1
            // to 1.05, and 0.9 gives 0.9 to 1.
            EXPECT_NEAR(std::min(c.idle, 1.0f), lo, 2e-3f);
            EXPECT_NEAR(std::max(c.idle, 1.0f), hi, 2e-3f);
        }
        else
        {
            EXPECT_EQ(lo, 1);
            EXPECT_EQ(hi, 1);
        }
        Time::SetTimeScale(1);
        DestroyImmediate(b->gameObject());
    }

    // A click squashes from wherever the pulse is, then the pulse starts again from rest.
    ButtonEffect* b = MakeButton(1.05f);
    Frame();
    Run(0.2f);
    b->OnPointerClick(*std::make_unique<PointerEventData>());
    // The extra sixtieth of a second is one more frame, so the 0.15 s way down has surely reached
    // 0.93.
    Run(0.15f + 1.0f / 60);
    EXPECT_NEAR(b->transform()->localScale().x, 0.93f, 1e-3f);
    // The 0.1 s and 0.21 s left of the squash bring the scale back to 1, where the new pulse
    // begins. Another 0.28 s takes it close to its 1.05 peak.
    Run(0.1f + 0.21f);
    float restart = b->transform()->localScale().x;
    EXPECT_NEAR(restart, 1.0f, 0.01f);
    Run(0.28f);
    EXPECT_NEAR(b->transform()->localScale().x, 1.05f, 0.01f);
}

TEST_F(ButtonEffectTest, GrayIsALookOnlyAndInteractiveFalseStopsTouches)
{
    ButtonEffect* b = MakeButton();
    Frame();
    b->SetGray(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->Interactive());

    // The link runs one way: switching interaction off also turns the button gray, but gray alone,
    // as above, still lets clicks through. Switching it on again clears the gray.
    b->SetInteractive(false);
    EXPECT_TRUE(b->Gray());
    EXPECT_FALSE(b->Interactive());
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    b->SetInteractive(true);
    EXPECT_FALSE(b->Gray());
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonEffectTest, GrayTintsEverythingButTheShinesChildrenAndMutesTextShadows)
{
    ButtonEffect* b = MakeButton();
    auto* shine = MakeRect("Shine", b->transform(), {80, 0}, {40, 100});
    auto* shineImage = shine->gameObject()->AddComponent<Image>();
    auto* sparkle = MakeRect("Sparkle", shine, {0, 0}, {10, 10})->gameObject()->AddComponent<Image>();
    auto* hidden = MakeRect("Hidden", b->transform(), {0, 0}, {10, 10});
    auto* hiddenImage = hidden->gameObject()->AddComponent<Image>();
    // An inactive child is tinted and restored too, so it has the right look whenever it is shown.
    hidden->gameObject()->SetActive(false);
    // Naming the shine here is what keeps its children out of the tint. The shine's own image is
    // still coloured like any other child.
    b->lighting = shine;
    auto* label = b->GetComponentInChildren<Text>();
    auto* shadow = label->GetComponent<Shadow>();

    b->SetGray(true);
    EXPECT_EQ(b->GetComponent<Image>()->color(), kGray);
    EXPECT_EQ(label->color(), kGray);
    EXPECT_EQ(shineImage->color(), kGray); // the shine itself is a child of the button
    EXPECT_EQ(hiddenImage->color(), kGray);
    EXPECT_EQ(sparkle->color(), Color::white());
    EXPECT_FALSE(shadow->enabled());

    b->SetGray(false);
    EXPECT_EQ(label->color(), Color::white());
    EXPECT_EQ(hiddenImage->color(), Color::white());
    EXPECT_TRUE(shadow->enabled());

    // With the gray material the colours stay and the material swaps.
    b->qrixGray = true;
    // The swap skips the sparkle just as the tint does. Ending the gray sets the material back to
    // null.
    b->SetGray(true);
    ASSERT_NE(label->material(), nullptr);
    EXPECT_EQ(label->material()->name, "QrixGray");
    EXPECT_EQ(sparkle->material(), nullptr);
    EXPECT_EQ(label->color(), Color::white());
    b->SetGray(false);
    EXPECT_EQ(label->material(), nullptr);
}

TEST_F(ButtonEffectTest, GrayKeepsARunningPulseButBlocksANewOne)
{
    ButtonEffect* b = MakeButton(1.05f);
    Frame();
    // The pulse began in the frame before, so gray comes too late to stop it. The second button
    // turns gray before its first frame and stays at scale 1.
    b->SetGray(true);
    Run(0.3f);
    EXPECT_GT(b->transform()->localScale().x, 1.03f);

    ButtonEffect* grayFirst = MakeButton(1.05f);
    grayFirst->SetGray(true);
    Run(0.3f);
    EXPECT_EQ(grayFirst->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(ButtonEffectTest, ShineSweepsLeftToRightEveryTwoAndAHalfToThreeSecondsWhilePaused)
{
    ButtonEffect* b = MakeButton();
    auto* shine = MakeRect("Shine", b->transform(), {120, 0}, {40, 100});
    shine->gameObject()->AddComponent<Image>();
    b->lighting = shine;
    Time::SetTimeScale(0);
    Frame();
    // The shine's starting x becomes the right end of the sweep and its negative the left end,
    // here 120 and -120.
    EXPECT_FLOAT_EQ(b->lightMaxX(), 120);
    Frame();
    EXPECT_FLOAT_EQ(shine->anchoredPosition().x, -120);

    std::vector<float> restarts;
    float prev = shine->anchoredPosition().x, hi = -1000;
    // 370 frames are a little over 6 s. With 2.5 to 3 s between sweeps, the second restart comes
    // by 6 s and a third not before 7.5 s, so exactly two are seen.
    for (int i = 0; i < 6 * 60 + 10; ++i)
    {
        Frame();
        float x = shine->anchoredPosition().x;
        EXPECT_GE(x, -120.001f);
        EXPECT_LE(x, 120.001f);
        hi = std::max(hi, x);
        // A restart is a jump from the right end to the left end within one frame. The slower
        // movement of the sweep can't meet both limits.
        if (prev > 100 && x < -100)
            restarts.push_back(Time::unscaledTime());
        prev = x;
    }
    EXPECT_NEAR(hi, 120, 3);
    ASSERT_EQ(restarts.size(), 2u);
    // The 0.02 s margin covers one frame of about 0.017 s, since restarts are only noticed at
    // frame ends.
    EXPECT_GE(restarts[1] - restarts[0], 2.5f - 0.02f);
    EXPECT_LE(restarts[1] - restarts[0], 3.0f + 0.02f);
}
} // namespace
