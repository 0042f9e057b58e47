// The revive offer: its countdown on the game clock, a decline, a paid video (or an interstitial in
// its place), no video ready, and the manager's first death opening it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankRevivePopCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "tests/battle/popup_fixture.h"

namespace
{
using namespace battletest;

// Takes the revive offer from opening to answer. Open records what the callback says and when,
// WaitShown steps until the buttons accept touches, and then a tap, a video or the countdown
// starts the close. The answer arrives only when the close has ended, about 0.37 s later, so the
// tests run on past that before reading it. The popup destroys itself by then, which is why it is
// held in a Ref that turns empty instead of a bare pointer.
class RevivePopWorld : public PopupWorld
{
protected:
    // Opens the offer with a callback that records its answer and when it came.
    TankRevivePopCtr* Open()
    {
        StillBattle();
        // Forgets the answer of an earlier case, so a table of cases cannot pass on a stale one.
        answer.reset();
        Ref<TankRevivePopCtr> pop(TankRevivePopCtr::Open(BattlePopups::HudRoot(), [this](bool revive) {
            answer = revive;
            answeredAt = Time::time();
        }));
        // Taken before the first frame, so the opening time measured from it includes that frame.
        openedAt = Time::time();
        Frame(); // its first frame: the opening starts
        return pop.get();
    }

    // Steps until the panel has faded in and the buttons are live; the time then.
    float WaitShown(TankRevivePopCtr* pop)
    {
        // The yes button's raycast flag is the sign that the opening is over. The limit of 200
        // frames, a little over 3 s at 60 a second, keeps a popup that never opens from hanging
        // the test.
        for (int i = 0; i < 200 && !pop->btnYes->raycastTarget(); ++i)
            Frame();
        EXPECT_TRUE(pop->btnYes->raycastTarget()) << "the buttons came alive";
        return Time::time();
    }

    static std::string Shown(TankRevivePopCtr* pop) { return pop->txtInfo->text(); }

    // Three states are needed: no answer yet, declined and revived. A plain bool could not tell
    // the first two apart.
    std::optional<bool> answer;
    float answeredAt = 0;
    float openedAt = 0;
};

// Both buttons lie inside the panel, clear of its rounded edge and of each other: the decline
// button once hung over the panel's lower edge.
TEST_F(RevivePopWorld, BothButtonsLieInsideThePanelApartFromEachOther)
{
    Ref<TankRevivePopCtr> pop(Open());
    ASSERT_TRUE(pop);
    WaitShown(pop.get());
    // Half sizes, since the buttons' positions are taken as offsets from the panel's centre.
    const Vector2 panel = pop->container->sizeDelta() / 2;
    constexpr float kEdge = 8; // the panel's frame
    struct Box
    {
        float top, bottom;
    };
    auto box = [&](Image* button)
    {
        auto* rt = dynamic_cast<RectTransform*>(button->transform());
        const Vector2 at = rt->anchoredPosition(), half = rt->sizeDelta() / 2;
        // The absolute offset plus half the width is the reach of the button's farther side, so
        // one comparison covers both left and right.
        EXPECT_LE(std::abs(at.x) + half.x, panel.x - kEdge) << button->gameObject()->name;
        EXPECT_LE(std::abs(at.y) + half.y, panel.y - kEdge) << button->gameObject()->name;
        return Box{at.y + half.y, at.y - half.y};
    };
    const Box yes = box(pop->btnYes.get()), no = box(pop->btnNo.get());
    // Strictly above: buttons whose edges touch would fail.
    EXPECT_GT(yes.bottom, no.top) << "the decline button sits below the video button, apart";
}

TEST_F(RevivePopWorld, DoingNothingCountsDownOnTheGameClockAndCallsBackFalse)
{
    Ref<TankRevivePopCtr> pop(Open());
    ASSERT_TRUE(pop);
    EXPECT_FALSE(pop->btnYes->raycastTarget()) << "no touches while it opens";
    float shown = WaitShown(pop.get());
    EXPECT_NEAR(shown - openedAt, 0.95f, 0.06f) << "0.6 s wait, 0.15 s mask, 0.2 s panel";
    EXPECT_EQ(Shown(pop.get()), "8");

    // Just short of the first step, which comes at 1.1 s; the 0.1 s after it crosses that step.
    Run(1.05f);
    EXPECT_EQ(Shown(pop.get()), "8");
    Run(0.1f);
    EXPECT_EQ(Shown(pop.get()), "7") << "the first step comes at 1.1 s";
    // Now 7.15 s after showing. Steps fell at 1.1, 2.1 and so on up to 7.1, seven in all, so 8 has
    // become 1.
    Run(6.0f);
    EXPECT_EQ(Shown(pop.get()), "1");
    EXPECT_NEAR(pop->imgCount->fillAmount(), 1 - 7.15f / 8, 0.01f) << "the fill runs down over 8 s";
    // At 8.15 s the eighth step has come. The fill would be slightly below zero here and must stop
    // at 0.
    Run(1.0f);
    EXPECT_EQ(Shown(pop.get()), "0");
    EXPECT_FLOAT_EQ(pop->imgCount->fillAmount(), 0);
    // Reaching 0 does not close the offer yet; the decline comes one step later, at 9.1 s.
    EXPECT_FALSE(pop->isClosing());

    Run(1.0f); // 9.15 s after showing
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isClosing());
    EXPECT_FALSE(pop->btnYes->raycastTarget());
    EXPECT_FALSE(answer.has_value()) << "the answer waits for the end of the close";
    Run(0.5f);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    // The last step at 9.1 s plus the 0.37 s close: 9.47 s after showing.
    EXPECT_NEAR(answeredAt - shown, 9.1f + 0.37f, 0.08f);
    EXPECT_FALSE(pop) << "gone once it answered";
}

TEST_F(RevivePopWorld, DecliningAtOnceCallsBackFalseAfterTheClose)
{
    Ref<TankRevivePopCtr> pop(Open());
    ASSERT_TRUE(pop);
    WaitShown(pop.get());
    float declined = Time::time();
    // Pressed through the button's own effect component, which also covers its wiring to the
    // popup. The second tap in the same frame must not delay the close.
    pop->btnNo->GetComponent<ButtonEffect>()->onClick.Invoke();
    pop->btnNo->GetComponent<ButtonEffect>()->onClick.Invoke();
    EXPECT_FALSE(pop->btnYes->raycastTarget());
    Run(0.6f);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_NEAR(answeredAt - declined, 0.37f, 0.05f);
    EXPECT_EQ(GameData::WatchAd(), 0);
}

TEST_F(RevivePopWorld, APaidVideoOrAnInterstitialInItsPlaceRevivesAndCountsTheVideo)
{
    struct Case
    {
        const char* name;
        bool interstitial; // no video ready: an interstitial is shown and answers (true, false)
    };
    for (const Case& c : {Case{"video", false}, Case{"interstitial", true}})
    {
        SCOPED_TRACE(c.name);
        // Events, the video count and the death count are set afresh for each case, because the
        // checks below expect exactly one view, one video and a revive_count of 1.
        host::HostActivity::ClearLoggedEvents();
        GameData::SetWatchAd(0);
        GameData::SetLevelDeadCount(1);
        // Stays empty in the video case, which runs on the fixture's usual ads; the check on
        // interstitials below depends on that.
        std::shared_ptr<StubAdsBridge> bridge;
        if (c.interstitial)
            bridge = UseStubAds(false);
        Ref<TankRevivePopCtr> pop(Open());
        ASSERT_TRUE(pop);
        WaitShown(pop.get());
        pop->OnClickVideo();
        // Read without stepping a frame: the ad has answered within the call itself.
        EXPECT_TRUE(pop->flag());
        EXPECT_TRUE(pop->isClosing());
        EXPECT_EQ(GameData::WatchAd(), 1);
        if (bridge)
        {
            EXPECT_EQ(bridge->interstitials, 1);
        }
        const host::AnalyticsEvent* e = LastEvent("video_revive_success");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->params, (host::EventParams{{"revive_count", "1"}}));
        Run(0.6f);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(*answer);
        EXPECT_EQ(EventCount("view_showpop_tankrevive"), 1);
    }
}

TEST_F(RevivePopWorld, AVideoPaidDuringTheCloseStillCountsAndRevives)
{
    // The stub has a video ready but leaves its reward to the test, which can then place it in the
    // middle of the close.
    UseStubAds(true);
    Ref<TankRevivePopCtr> pop(Open());
    ASSERT_TRUE(pop);
    WaitShown(pop.get());
    pop->OnClickVideo(); // the video plays; the player also taps "no"
    pop->OnClickNo();
    Run(0.1f);
    EXPECT_TRUE(pop->isClosing());
    // About 0.1 s into a close of 0.37 s. The reward must still turn the answer, so the outcome is
    // settled at the end of the close and not at the tap on "no".
    PluginManager::Instance()->OnVideoRewards("v");
    Run(0.6f);
    EXPECT_EQ(GameData::WatchAd(), 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer) << "the reward came before the close ended";
}

TEST_F(RevivePopWorld, WithoutAReadyVideoTheTipShowsAndTheCountdownRunsOn)
{
    host::Network::SetInternetReachability(host::NetworkReachability::NotReachable);
    Ref<TankRevivePopCtr> pop(Open());
    ASSERT_TRUE(pop);
    WaitShown(pop.get());
    // Steps at 1.1 and 2.1 s have passed, so the countdown shows 6.
    Run(2.2f);
    EXPECT_EQ(Shown(pop.get()), "6");
    pop->OnClickVideo();
    EXPECT_EQ(Tips(), 1);
    EXPECT_FALSE(pop->isClosing());
    // At 3.2 s the step at 3.1 has come and 5 shows. A countdown reset by the tap would be back at
    // 8, a paused one still at 6.
    Run(1.0f);
    EXPECT_EQ(Shown(pop.get()), "5") << "neither reset nor paused";
    EXPECT_EQ(GameData::WatchAd(), 0);
}

TEST_F(RevivePopWorld, TheLineUnderTheCountdownChangesAfterLevelTen)
{
    struct Case
    {
        int lv;
        const char* key;
    };
    StillBattle();
    // The two levels on either side of the change, so a limit shifted by one fails.
    for (const Case& c : {Case{10, "revive_des1_10"}, Case{11, "revive_des11_20"}})
    {
        SCOPED_TRACE(c.lv);
        TankLevelModel::SetCurrLv(c.lv);
        // No callback is given: the popup is destroyed below without being answered.
        Ref<TankRevivePopCtr> pop(TankRevivePopCtr::Open(BattlePopups::HudRoot(), nullptr));
        ASSERT_TRUE(pop);
        Frames(2);
        EXPECT_EQ(pop->txtDes->text(), LocalizationModel::GetInstance().GetValue(c.key));
        Destroy(pop->gameObject());
        Frame();
    }
}

TEST_F(RevivePopWorld, TheRunsFirstDeathOffersTheReviveAndADeclineEndsTheRun)
{
    TankGameManager* m = LoadBattle();
    // Hiding the leader stands for its death, and the manager opens the offer in response.
    m->leader->Hide();
    Frame();
    // Found by its full path under the canvas, since the manager opened it and the test holds no
    // reference.
    GameObject* offer = GameObject::Find("/Canvas/RevivePop(Clone)");
    ASSERT_NE(offer, nullptr);
    auto* pop = offer->GetComponent<TankRevivePopCtr>();
    WaitShown(pop);
    pop->OnClickNo();
    Run(0.6f);
    EXPECT_EQ(GameObject::Find("/Canvas/RevivePop(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("/Canvas/TankOverPop(Clone)"), nullptr) << "a declined revive is a loss";
    EXPECT_EQ(Tips(), 1) << "with one of the death tips";
}
} // namespace
