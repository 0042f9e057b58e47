// The bounce every popup's panel opens with: its shape, the clock it runs on, and that it belongs
// to the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/widgets/common/PanelPop.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace
{
using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

RectTransform* MakePanel()
{
    GameObject* go = GameObject::CreateWith<RectTransform>("Container");
    auto* panel = static_cast<RectTransform*>(go->transform());
    panel->SetLocalScale({0, 0, 0}); // where every popup starts its panel
    return panel;
}

TEST(PanelPopTest, GrowsPastOneThenDipsAndSettlesAtOneAfterFiveAndAHalfTenths)
{
    App app;
    RectTransform* panel = MakePanel();
    PanelPop::Play(panel);
    std::vector<float> scales;
    for (int frame = 0; frame < 40; ++frame)
    {
        app.Step(kDt);
        scales.push_back(panel->localScale().x);
    }
    size_t top = 0;
    for (size_t i = 0; i < scales.size(); ++i)
        if (scales[i] > scales[top])
            top = i;
    EXPECT_NEAR(scales[top], 1.05f, 0.01f);
    EXPECT_NEAR(static_cast<float>(top + 1) * kDt, 0.25f, 2 * kDt) << "the top comes 0.25 s in";
    float dip = scales[top];
    for (size_t i = top; i < scales.size(); ++i)
        dip = std::min(dip, scales[i]);
    EXPECT_NEAR(dip, 0.92f, 0.01f);
    EXPECT_LT(scales[static_cast<size_t>(0.5f / kDt) - 1], 1.0f) << "still moving at 0.5 s";
    EXPECT_EQ(panel->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A paused game holds a game-clock bounce and not a real-clock one; the panel's own end (its
// tweens killed, or the panel destroyed) ends the bounce where it stands.
TEST(PanelPopTest, RunsOnTheClockAskedForAndEndsWithItsPanel)
{
    enum class End
    {
        None,
        KillPanelTweens,
        DestroyPanel,
    };
    struct Case
    {
        const char* what;
        bool unscaled;
        float timeScale;
        End end;
        float settled; // the scale a second later, for a bounce left alone
    };
    const Case cases[] = {
        {"game clock, running", false, 1, End::None, 1},
        {"game clock, paused", false, 0, End::None, 0},
        {"real clock, paused", true, 0, End::None, 1},
        {"tweens of the panel killed", false, 1, End::KillPanelTweens, 0},
        {"panel destroyed", false, 1, End::DestroyPanel, 0},
    };
    App app;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Time::SetTimeScale(c.timeScale);
        RectTransform* panel = MakePanel();
        Ref<GameObject> go(panel->gameObject());
        PanelPop::Play(panel, c.unscaled);
        app.StepSeconds(0.2f);
        const float midway = panel->localScale().x;
        if (c.end == End::KillPanelTweens)
        {
            EXPECT_EQ(KillTweensOf(panel), 1);
        }
        if (c.end == End::DestroyPanel)
            DestroyImmediate(panel->gameObject());
        app.StepSeconds(1.0f);
        EXPECT_EQ(Tweens::ActiveCount(), c.unscaled || c.timeScale > 0 || c.end != End::None ? 0 : 1)
            << "only a paused game-clock bounce still waits";
        if (c.end == End::KillPanelTweens)
        {
            EXPECT_EQ(go->transform()->localScale().x, midway) << "stopped where it stood";
        }
        else if (c.end == End::None)
        {
            EXPECT_EQ(go->transform()->localScale(), Vector3(c.settled, c.settled, c.settled));
        }
        if (GameObject* alive = go.get())
            DestroyImmediate(alive);
        Time::SetTimeScale(1);
    }
    EXPECT_EQ(PanelPop::Play(nullptr).IsActive(), false) << "no panel, no bounce";
}
} // namespace
