/*
 * Takes the alert dialog and the short tip through their whole lives: a test shows one, runs
 * frames for a given time, taps at screen positions and reads back texts, scales, colours and
 * answers. The recording callback appends to one shared list, so a test sees both what was
 * answered and how often. Video dialogs go through the ad plugin, either with debug ads that
 * answer at once or with a scripted host video that needs polling. Network state, device language
 * and time scale are set by the tests, because the tip's text and the timing of the animations
 * depend on them.
 */
#include <gtest/gtest.h>

#include "core/data/GameData.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/host/Ads.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "platform/ads/PluginManager.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;

// Where the shipped dialog puts its buttons, from the screen centre.
const Vector2 kYes{140, -125};
const Vector2 kNo{-140, -125};

class AlertTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Debug ads pay at once when online; offline answers (false, false) at once.
        PluginManager::Instance()->SetNativeDebug(true);
    }

    static void SetOnline(bool online)
    {
        host::Network::SetInternetReachability(online ? host::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : host::NetworkReachability::NotReachable);
    }

    // Gives the progress of the first video task, or -1 if there is none. Callers compare before
    // and after, so a missing task can't pass for progress: -1 would have to become 0.
    static int VideoTaskCount()
    {
        for (const TaskModel::MyTaskVO& t : TaskModel::GetInstance().GetTasks().tasks)
            if (t.TaskVO() && t.TaskVO()->type == TaskType::VideoTimes)
                return t.currCount;
        return -1;
    }

    // Lists the tips in child order, which lets the stacking test check the order as well as the
    // texts.
    static std::vector<std::string> TipTexts(Transform* top)
    {
        std::vector<std::string> out;
        for (GameTipCtr* tip : top->gameObject()->GetComponentsInChildren<GameTipCtr>())
            out.push_back(tip->txtInfo->text());
        return out;
    }

    std::vector<bool> answers;
    // Appends each answer instead of keeping the last, so a second call shows up in the size of
    // the list. The callback holds the fixture's pointer and must not be called after the test
    // ends.
    AlertPopCtr::Callback Record()
    {
        return [this](bool flag) { answers.push_back(flag); };
    }
};

TEST_F(AlertTest, DialogIsPlacedUnderCanvasWithItsTexts)
{
    AlertPopCtr* pop = AlertPopCtr::Show("Title", "Message", Record(), false);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->transform()->parent(), canvas);
    EXPECT_EQ(pop->transform()->localPosition(), Vector3(0, 0, -1000));
    EXPECT_EQ(pop->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(pop->txtTitle->text(), "Title");
    EXPECT_EQ(pop->txtInfo->text(), "Message");
    EXPECT_FALSE(pop->isVideoAlert);
    EXPECT_EQ(pop->txtYes->text(), "OK"); // the template's localised label
    // The template's localised title does not come back over the caller's once the dialog runs.
    Frames(2);
    EXPECT_EQ(pop->txtTitle->text(), "Title");

    // The last argument selects the video template. The name is searched, not compared whole, so
    // anything added around the template's name does no harm.
    AlertPopCtr* video = AlertPopCtr::Show("T", "M", nullptr, true);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isVideoAlert);
    EXPECT_NE(video->gameObject()->name.find("VideoAlertPop"), std::string::npos);
}

TEST_F(AlertTest, OpensOnUnscaledTimeIgnoresTouchesUntilOpenAndAnswersOnceBeforeClosing)
{
    struct Case
    {
        const char* name;
        Vector2 press;
        bool answer;
    };
    for (const Case& c : {Case{"yes", kYes, true}, Case{"no", kNo, false}})
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        Time::SetTimeScale(0); // a paused battle
        // The Ref turns false once the object is destroyed, so it can still be asked after the
        // dialog has removed itself. A raw pointer would dangle there.
        Ref<AlertPopCtr> pop = AlertPopCtr::Show("T", "M", Record());
        Frame(); // the mask starts from clear and the body from nothing
        EXPECT_LT(pop->mask->color().a, 0.2f);
        EXPECT_EQ(pop->container->localScale(), Vector3(0, 0, 0));
        Run(0.45f);
        // After 0.45 s the button can already be hit but the dialog isn't shown yet, so this tap
        // must be lost. A further 0.35 s completes the opening.
        Tap(c.press); // on screen but still opening
        EXPECT_TRUE(answers.empty());
        Run(0.35f);
        ASSERT_TRUE(pop->isShown());
        EXPECT_NEAR(pop->mask->color().a, 0.7f, 1e-4f);
        EXPECT_EQ(pop->container->localScale(), Vector3(1, 1, 1));

        Tap(c.press);
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_TRUE(pop->isClosing());
        // Both buttons are tapped again while the dialog closes. The list must stay at one entry,
        // or a caller would be paid or refused twice.
        Tap(kYes);
        Tap(kNo);
        EXPECT_EQ(answers.size(), 1u);
        // Answered first, then animated: a 0.1 s hold, the body shrinks over 0.4 s, only then the
        // mask clears over 0.15 s, and the object goes.
        ASSERT_TRUE(pop);
        EXPECT_EQ(pop->container->localScale(), Vector3(1, 1, 1));
        // About 0.35 s after the answer, 0.1 s of hold and 0.25 s of the 0.4 s shrink are over, so
        // the body is part-way down and the mask still at its full 0.7.
        Run(0.35f);
        ASSERT_TRUE(pop);
        EXPECT_GT(pop->container->localScale().x, 0.05f);
        EXPECT_LT(pop->container->localScale().x, 0.95f);
        EXPECT_NEAR(pop->mask->color().a, 0.7f, 1e-4f);
        // The total is now just past 0.5 s: the shrink has ended at 0.1 + 0.4 and the mask is
        // somewhere in its 0.15 s of clearing.
        Run(0.15f);
        ASSERT_TRUE(pop);
        EXPECT_NEAR(pop->container->localScale().x, 0, 1e-4f);
        EXPECT_GT(pop->mask->color().a, 0.05f);
        EXPECT_LT(pop->mask->color().a, 0.65f);
        Run(0.3f);
        EXPECT_FALSE(pop) << "the dialog removes its own object";
    }
}

TEST_F(AlertTest, SingleButtonIsCentredKeepsOrReplacesItsLabelAndReportsToNobody)
{
    // An empty label keeps the template's own text, OK. Any other label replaces it.
    for (const std::string label : {"", "Got it"})
    {
        SCOPED_TRACE(label);
        Ref<AlertPopCtr> pop = AlertPopCtr::ShowSingleBtn("T", "M", label);
        ASSERT_TRUE(pop);
        EXPECT_FALSE(pop->btnNo->gameObject()->activeSelf());
        EXPECT_EQ(pop->btnYes->transform()->localPosition().x, 0);
        EXPECT_EQ(pop->txtYes->text(), label.empty() ? "OK" : label);
        Run(1);
        // Only x is moved to the centre, so the tap uses the normal button height.
        Tap({0, kYes.y});
        // With no callback to record the press, the dialog's own flag shows it. It has to be read
        // before the next second runs, as the object is gone by then.
        EXPECT_TRUE(pop->flag());
        Run(1);
        EXPECT_FALSE(pop);
    }
}

TEST_F(AlertTest, VideoDialogPaysOnlyOnATrueFlagAndStaysOpenOnARefusal)
{
    SetOnline(false);
    const int watched = GameData::WatchAd();
    const int videoTasks = VideoTaskCount();
    Ref<AlertPopCtr> pop = AlertPopCtr::Show("T", "M", Record(), true);
    Run(1);

    Tap(kYes);
    // A refusal isn't passed on as false: the callback stays silent, the dialog stays open, the ad
    // count stands still and a tip gives the reason.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(pop->isShown());
    EXPECT_EQ(GameData::WatchAd(), watched);
    EXPECT_EQ(TipTexts(topCanvas), std::vector<std::string>{"Please check your network setting."});

    SetOnline(true);
    // The same dialog is tried again once online. One paid video gives one answer and raises both
    // the ad count and the video task by one.
    Tap(kYes);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(GameData::WatchAd(), watched + 1);
    EXPECT_EQ(VideoTaskCount(), videoTasks + 1);
    Run(1);
    EXPECT_FALSE(pop);
}

TEST_F(AlertTest, ARealVideoAnswersOnlyWithItsRewardAndOnlyWhileTheDialogLives)
{
    using host::AdShowScript;
    struct Case
    {
        const char* name;
        AdShowScript show;
        bool sceneChangesFirst; // the dialog's scene goes while the video plays
        bool paid;
    };
    const Case cases[] = {
        {"reward", AdShowScript::RewardThenClose(2), false, true},
        {"closed early", AdShowScript::CloseWithoutReward(2), false, false},
        {"reward after the dialog is gone", AdShowScript::RewardThenClose(2), true, false},
    };
    // The host is polled once a frame, as the player's loop does.
    struct PollHost
    {
        FrameHooks::Token token =
            FrameHooks::Add(FramePhase::Input, [] { host::Host::Poll(Time::deltaTime(), Time::unscaledDeltaTime()); });
        // Removing the hook in the destructor covers an ASSERT that leaves the test early, which
        // would otherwise leave the poll running in later tests.
        ~PollHost() { FrameHooks::Remove(token); }
    } poll;
    PluginManager* ads = PluginManager::Instance();
    // Debug ads would pay at once and hide the wait, so they are switched off and the request goes
    // to the scripted host video.
    ads->SetNativeDebug(false);
    ads->videoIDS = {"video-a"};
    ads->InitAds();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        // Read again in each pass, because the rewarded pass raises the count.
        const int watched = GameData::WatchAd();
        // The show is scripted before the preload, and 1.5 s of frames let the loading finish
        // before the dialog asks for the video.
        host::AdsSdk::ScriptShows("video-a", {c.show});
        ads->PreloadAd(AdsType::VIDEO, "video-a");
        Run(1.5f);
        Ref<AlertPopCtr> pop = AlertPopCtr::Show("T", "M", Record(), true);
        Run(1);
        Tap(kYes);
        EXPECT_TRUE(answers.empty()) << "nothing before the video has ended";
        if (c.sceneChangesFirst)
            DestroyImmediate(pop->gameObject());
        Run(3);
        // A reward that comes after the dialog was destroyed must reach neither the callback nor
        // the ad count, so only the first case pays.
        EXPECT_EQ(answers, c.paid ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(GameData::WatchAd(), watched + (c.paid ? 1 : 0));
        if (!c.paid && !c.sceneChangesFirst)
        {
            // Still open: the player may try again or decline.
            ASSERT_TRUE(pop);
            EXPECT_TRUE(pop->isShown());
            Tap(kNo);
            EXPECT_EQ(answers, std::vector<bool>{false});
        }
        Run(1);
        // The dialog is gone in all three cases, each for its own reason: it was paid, it was
        // declined, or its object was destroyed.
        EXPECT_FALSE(pop);
    }
}

// Declining needs no ad, so false arrives straight from the tap and the ad count doesn't move.
TEST_F(AlertTest, VideoDialogNoAnswersFalseWithoutAVideo)
{
    const int watched = GameData::WatchAd();
    AlertPopCtr::Show("T", "M", Record(), true);
    Run(1);
    Tap(kNo);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(GameData::WatchAd(), watched);
}

TEST_F(AlertTest, WithoutItsSceneObjectOrTemplateNothingIsMade)
{
    // The dialog is placed under canvas and the tip under topCanvas, so both go. Each Show then
    // returns null, which callers have to allow for.
    DestroyImmediate(canvas->gameObject());
    DestroyImmediate(topCanvas->gameObject());
    EXPECT_EQ(AlertPopCtr::Show("T", "M", Record()), nullptr);
    EXPECT_EQ(AlertPopCtr::ShowSingleBtn("T", "M"), nullptr);
    EXPECT_EQ(GameTipCtr::Show("tip"), nullptr);
}

using TipTest = AlertTest;

TEST_F(TipTest, VideoNotReadyTextFollowsNetworkAndDeviceLanguage)
{
    struct Case
    {
        bool online;
        SystemLanguage device;
        const char* text;
    };
    // Network state picks the message and the device language picks its wording. Chinese and
    // ChineseSimplified both lead to the Chinese text.
    const Case cases[] = {
        {true, SystemLanguage::Chinese, "激励广告没有准备好，请稍后再试！"},
        {true, SystemLanguage::English, "Sorry! The video is not ready."},
        {false, SystemLanguage::ChineseSimplified, "请检查你的网络设置！"},
        {false, SystemLanguage::English, "Please check your network setting."},
    };
    // The game's texts stay Chinese: only the device language picks the message.
    SetLanguage(SystemLanguage::Chinese);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SetOnline(c.online);
        Application::SetSystemLanguage(c.device);
        GameTipCtr* tip = GameTipCtr::VideoNotReadyTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->txtInfo->text(), c.text);
        EXPECT_EQ(tip->transform()->localPosition(), Vector3(0, 300, -1000));
        EXPECT_EQ(tip->transform()->parent(), topCanvas);
        EXPECT_EQ(GameTipCtr::instance(), tip);
    }
}

TEST_F(TipTest, SameTextReplacesTheLatestTipAtOnceAndOtherTextsStack)
{
    Ref<GameTipCtr> first = GameTipCtr::VideoNotReadyTip();
    Run(0.5f);
    Ref<GameTipCtr> second = GameTipCtr::VideoNotReadyTip();
    // The first tip must be gone as soon as the second call returns, with no frame in between, so
    // the two are never drawn on top of each other.
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(TipTexts(topCanvas).size(), 1u);

    GameTipCtr::Show("Not enough coins!");
    GameTipCtr::Show("Not enough diamonds!");
    EXPECT_EQ(TipTexts(topCanvas), (std::vector<std::string>{"Sorry! The video is not ready.",
                                                             "Not enough coins!", "Not enough diamonds!"}));
    // Only the latest tip is compared: an older one with the same text stays.
    GameTipCtr::Show("Not enough coins!");
    // The latest tip is the one about diamonds, so the repeated coins text replaces nothing and
    // the three tips become four.
    EXPECT_EQ(TipTexts(topCanvas).size(), 4u);
}

TEST_F(TipTest, PopsRisesHoldsFadesAndRemovesItself)
{
    Ref<GameTipCtr> tip = GameTipCtr::Show("hello", 0.5f, 100);
    auto* rt = static_cast<RectTransform*>(tip->transform());
    auto* group = tip->GetComponent<CanvasGroup>();
    Frame();
    EXPECT_EQ(rt->localScale(), Vector3(0, 0, 0));
    Run(0.32f);
    EXPECT_EQ(rt->localScale(), Vector3(1, 1, 1));
    EXPECT_LT(rt->anchoredPosition().y, 104); // the rise follows the pop-in
    Run(1.5f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 200);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    Run(0.5f); // hold, then the 0.34 s fade
    Run(0.2f);
    // Some 2.5 s after the show the fade is under way. Another 0.25 s takes it past its 0.34 s,
    // and then the tip removes its object.
    ASSERT_TRUE(tip);
    EXPECT_LT(group->alpha(), 1);
    Run(0.25f);
    EXPECT_FALSE(tip);
}

TEST_F(TipTest, TemplateFontSizeIsAppliedAfterTheFirstFrame)
{
    GameTipCtr* tip = GameTipCtr::Show("big");
    // The size is set after Show has returned and still counts, because it is applied in a later
    // frame.
    tip->fontSize = 44;
    Frames(3);
    EXPECT_EQ(tip->txtInfo->fontSize(), 44);
}

TEST_F(TipTest, WhilePausedATipWaitsAtScaleZeroAndAnAlertStillRunsItsCourse)
{
    // The tip runs on scaled time and the dialog on unscaled time. With the scale at 0 the dialog
    // opens, takes its tap and closes, while the tip doesn't even begin to grow.
    Time::SetTimeScale(0);
    Ref<GameTipCtr> tip = GameTipCtr::Show("paused");
    Ref<AlertPopCtr> pop = AlertPopCtr::Show("T", "M", Record());
    Run(1);
    EXPECT_EQ(tip->transform()->localScale(), Vector3(0, 0, 0));
    Tap(kNo);
    Run(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(pop);
    EXPECT_TRUE(tip);

    Time::SetTimeScale(1);
    // Once time moves again, 0.4 s is enough for the pop-in, and 2.5 s more covers the rise, the
    // hold and the fade.
    Run(0.4f);
    EXPECT_EQ(tip->transform()->localScale(), Vector3(1, 1, 1));
    Run(2.5f);
    EXPECT_FALSE(tip);
}
} // namespace
