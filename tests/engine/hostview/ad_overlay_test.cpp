/*
 * Takes one rewarded ad from loading to closing with simulated mouse input, and checks that the
 * reward arrives before the close. Frames drive it all: a hook in the input phase polls the host,
 * so the test steps the app after each action before it looks at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/host/Ads.h"
#include "engine/host/Host.h"
#include "engine/hostview/AdOverlay.h"
#include "engine/input/Input.h"

using namespace engine;
using namespace engine::host;

namespace
{
class AdOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Host::Reset();
        Input::Install();
        AdOverlay::Install();
        host::AdsSdk::SetWaitForCloseButton(true); // Host::Reset cleared it
        // A static flag outlives the fixture object, so a later SetUp in the same process does not
        // add a second poll per frame.
        static bool hooked = false;
        if (!hooked)
        {
            hooked = true;
            FrameHooks::Add(FramePhase::Input, [] { Host::Poll(Time::deltaTime(), Time::unscaledDeltaTime()); }, -10);
        }
    }
    void TearDown() override { Host::Reset(); }
    App app;
};
} // namespace

TEST_F(AdOverlayTest, CountdownThenTheCloseButtonClosesTheRewardedAd)
{
    AdsSdk::SetDefaultLoadDelay(0);
    auto ad = RewardedAd::Create("video-unit");
    std::vector<std::string> events;
    // Both handlers append to one list, so the comparisons below check order and repetition as
    // well as arrival.
    ad->OnUserEarnedReward.Add([&](auto, const Reward&) { events.push_back("reward"); });
    ad->OnAdClosed.Add([&](auto) { events.push_back("closed"); });
    ad->LoadAd(AdRequest::Builder().Build());
    app.StepFrames(3);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_TRUE(AdOverlay::IsShowing());

    Rect close = AdOverlay::CloseButtonRect();
    Vector2 middle(close.center().x, close.center().y);
    // A click during the countdown does nothing: the button is not there yet.
    Input::SimulateMouseButton(0, true, middle);
    Input::SimulateMouseButton(0, false, middle);
    app.StepFrames(2);
    EXPECT_TRUE(AdOverlay::IsShowing());

    // This outlasts the countdown. The reward is given while the ad is still up and waiting for
    // its button, so "closed" must not be in the list yet.
    app.StepSeconds(5.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"reward"}));
    ASSERT_TRUE(AdsSdk::display().has_value());
    EXPECT_TRUE(AdsSdk::display()->waitingForClose);

    Input::SimulateMouseButton(0, true, Vector2(5, 5)); // outside the button
    app.StepFrames(2);
    EXPECT_TRUE(AdOverlay::IsShowing());
    // The button is released before it is pressed again, so that the press on the close button is
    // a new one and not a continued hold.
    Input::SimulateMouseButton(0, false, Vector2(5, 5));
    Input::SimulateMouseButton(0, true, middle);
    app.StepFrames(3);
    EXPECT_FALSE(AdOverlay::IsShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}
