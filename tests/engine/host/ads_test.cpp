/*
 * Drives simulated rewarded, interstitial and banner ads through load, show and close, and checks
 * which events arrive, in what order and when. Loads and shows follow scripts queued for an ad
 * unit, or defaults when there are none. Results are not raised inside LoadAd or Show but go
 * through the main thread queue and reach handlers when the host is polled, which is why the cases
 * call Frames before looking at a Recorder. The last two cases test that queue directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "engine/core/Debug.h"
#include "engine/host/Ads.h"
#include "engine/host/MainThreadQueue.h"
#include "engine/host/Network.h"

using namespace engine::host;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Writes each event a handler receives as one short text, and checks the sender is the ad itself.
struct Recorder
{
    // The handlers below hold the address of the recorder, so it must stay in place and alive for
    // as long as the ad can deliver events.
    std::vector<std::string> events;

    void Attach(const RewardedAd::Ptr& ad)
    {
        // A plain address is enough for the comparison. An owning pointer inside the ad's own
        // handlers would keep the ad alive.
        auto self = ad.get();
        auto check = [this, self](const RewardedAd::Ptr& sender)
        {
            // The extra entry makes the exact event lists in the cases fail, so no separate check
            // is needed there.
            if (sender.get() != self)
                events.push_back("wrong sender");
        };
        ad->OnAdLoaded.Add(
            [=, this](RewardedAd::Ptr s)
            {
                check(s);
                events.push_back("loaded");
            });
        ad->OnAdFailedToLoad.Add(
            [=, this](RewardedAd::Ptr s, AdError e)
            {
                check(s);
                events.push_back("failedToLoad:" + std::to_string(e.code));
            });
        ad->OnAdOpening.Add(
            [=, this](RewardedAd::Ptr s)
            {
                check(s);
                events.push_back("opening");
            });
        ad->OnAdFailedToShow.Add(
            [=, this](RewardedAd::Ptr s, AdError e)
            {
                check(s);
                events.push_back("failedToShow:" + std::to_string(e.code));
            });
        ad->OnUserEarnedReward.Add(
            [=, this](RewardedAd::Ptr s, Reward r)
            {
                check(s);
                events.push_back("reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
            });
        ad->OnAdClosed.Add(
            [=, this](RewardedAd::Ptr s)
            {
                check(s);
                events.push_back("closed");
            });
    }

    void Attach(const InterstitialAd::Ptr& ad)
    {
        ad->OnAdLoaded.Add([this](InterstitialAd::Ptr) { events.push_back("loaded"); });
        ad->OnAdFailedToLoad.Add([this](InterstitialAd::Ptr, AdError e)
                                 { events.push_back("failedToLoad:" + std::to_string(e.code)); });
        ad->OnAdOpened.Add([this](InterstitialAd::Ptr) { events.push_back("opened"); });
        ad->OnAdClosed.Add([this](InterstitialAd::Ptr) { events.push_back("closed"); });
        ad->OnAdLeavingApplication.Add([this](InterstitialAd::Ptr) { events.push_back("leaving"); });
    }

    // Empties the list as it returns it, so the next expectation covers just what came since.
    // Reading events directly leaves the entries in place.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

AdRequest Request()
{
    return AdRequest::Builder()
        .AddTestDevice(AdRequest::TestDeviceSimulator)
        .AddTestDevice("device-1")
        .Build();
}

const std::string kVideo = "video-unit";
const std::string kInter = "inter-unit";
} // namespace

class AdsTest : public HostTest
{
protected:
    // Loads the ad with the default (successful, 1 s) load and delivers the result.
    template <class Ad> void LoadNow(const Ad& ad)
    {
        // A frame is 1/60 s, so 61 frames pass the 1 s load with one to spare. A failed ASSERT
        // leaves this helper alone, and the calling test goes on.
        ad->LoadAd(Request());
        Frames(61);
        ASSERT_TRUE(ad->IsLoaded());
    }
};

TEST_F(AdsTest, ScriptedUnitFailsThenLoadsShowsAndRewardsInOrder)
{
    // Scripts are queued by ad unit, not by object: the first ad created below uses up the failure
    // and the second one gets the success.
    AdsSdk::ScriptLoads(kVideo, {AdLoadScript::Failure({AdErrorCode::NoFill, "No fill."}, 0.5f),
                                 AdLoadScript::Success(0.5f)});
    AdsSdk::ScriptShows(kVideo, {AdShowScript::RewardThenClose()});
    AdsSdk::SetReward(kVideo, {"coins", 10});
    Recorder rec;

    auto first = RewardedAd::Create(kVideo);
    rec.Attach(first);
    first->LoadAd(Request());
    EXPECT_EQ(first->state(), FullScreenAd::State::Loading);
    // 29 frames are about 0.48 s, just short of the scripted 0.5 s. The two that follow bring it
    // to about 0.52 s.
    Frames(29);
    EXPECT_THAT(rec.events, IsEmpty());
    Frames(2);
    EXPECT_THAT(rec.Take(), ElementsAre("failedToLoad:3"));
    EXPECT_FALSE(first->IsLoaded());

    // As the bridge does: a failed ad is dropped and a fresh object loads the unit.
    auto second = RewardedAd::Create(kVideo);
    rec.Attach(second);
    second->LoadAd(Request());
    Frames(31);
    EXPECT_THAT(rec.Take(), ElementsAre("loaded"));
    EXPECT_TRUE(second->IsLoaded());

    second->Show();
    EXPECT_THAT(rec.events, IsEmpty()) << "nothing is delivered inside Show()";
    // The state changes at once inside Show, although its events wait for the next frame.
    EXPECT_FALSE(second->IsLoaded());
    Frames(1);
    EXPECT_THAT(rec.Take(), ElementsAre("opening", "reward:coins:10", "closed"));
    EXPECT_EQ(second->state(), FullScreenAd::State::NotLoaded);
    EXPECT_FALSE(AdsSdk::display().has_value());

    std::vector<AdCall> loads;
    // The call log holds other kinds of call as well, so the loads are picked out before counting.
    for (const auto& c : AdsSdk::calls())
        if (c.kind == AdCall::Kind::Load)
            loads.push_back(c);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_THAT(loads[0].testDevices, ElementsAre("SIMULATOR", "device-1"));
}

TEST_F(AdsTest, ShowScriptsGiveTheirEventOrders)
{
    struct Case
    {
        const char* name;
        AdShowScript script;
        std::vector<std::string> expected;
    };
    // No reward is set in these cases, so the default one appears as type "reward" with amount 1.
    std::vector<Case> cases = {
        {"reward then close", AdShowScript::RewardThenClose(), {"opening", "reward:reward:1", "closed"}},
        {"close then reward", AdShowScript::CloseThenReward(), {"opening", "closed", "reward:reward:1"}},
        {"close without reward", AdShowScript::CloseWithoutReward(), {"opening", "closed"}},
        {"fail to show", AdShowScript::FailToShow({AdErrorCode::ShowInternalError, "x"}), {"failedToShow:0"}},
    };
    for (auto& c : cases)
    {
        Host::Reset();
        AdsSdk::ScriptShows(kVideo, {c.script});
        auto ad = RewardedAd::Create(kVideo);
        Recorder rec;
        rec.Attach(ad);
        LoadNow(ad);
        rec.Take();
        ad->Show();
        Frames(1);
        EXPECT_EQ(rec.Take(), c.expected) << c.name;
        // Holds for the failing script too: a show that was accepted and then failed uses up the
        // ad, unlike a refused show, which leaves it loaded.
        EXPECT_EQ(ad->state(), FullScreenAd::State::NotLoaded) << c.name;
    }
}

TEST_F(AdsTest, ScriptedShowSecondsHoldTheRestBackInUnscaledTime)
{
    AdsSdk::ScriptShows(kVideo, {AdShowScript::RewardThenClose(2.0f)});
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    rec.Take();
    ad->Show();
    Frames(1);
    EXPECT_THAT(rec.Take(), ElementsAre("opening"));
    // Together with the opening frame this makes 61 frames, about 1.02 s of the 2 s. The next 61
    // bring it to 122 frames, about 2.03 s.
    Frames(60, 0.0f); // paused game: the ad on screen goes on
    EXPECT_THAT(rec.events, IsEmpty());
    Frames(61, 0.0f);
    EXPECT_THAT(rec.Take(), ElementsAre("reward:reward:1", "closed"));
}

TEST_F(AdsTest, EventRaisedOnAnotherThreadIsDeliveredOnlyAtPollOnThePollingThread)
{
    auto ad = RewardedAd::Create(kVideo);
    std::thread::id deliveredOn;
    bool loadedWhenDelivered = false;
    int deliveries = 0;
    ad->OnAdLoaded.Add(
        [&](RewardedAd::Ptr sender)
        {
            deliveredOn = std::this_thread::get_id();
            loadedWhenDelivered = sender->IsLoaded();
            ++deliveries;
        });

    std::thread sdkThread([ad] { ad->PostEvent(AdEvent::Loaded); });
    // Joining first means the event is surely queued and no other thread touches the variables
    // checked next.
    sdkThread.join();
    EXPECT_EQ(deliveries, 0);
    EXPECT_FALSE(ad->IsLoaded()) << "state changes on delivery, not on the SDK's thread";
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);

    // Polling with no time passing is enough to deliver, so delivery depends on the poll and not
    // on elapsed time.
    Host::Poll(0, 0);
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_TRUE(loadedWhenDelivered);
    EXPECT_TRUE(Host::IsMainThread());
    // Starts as true so that the check passes only if the other thread really wrote false.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = Host::IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

TEST_F(AdsTest, UnscriptedRewardedAdCountsDownFiveUnscaledSecondsThenRewardsAndCloses)
{
    std::vector<std::string> hooks;
    AdsSdk::SetDisplayHooks({[&](const AdDisplay& d) { hooks.push_back("started:" + d.adUnitId); },
                             [&](const AdDisplay&, bool completed)
                             { hooks.push_back(completed ? "ended:completed" : "ended:early"); }});
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    rec.Take();

    ad->Show();
    // The start hook runs inside Show, before any frame, unlike the ad's own events.
    EXPECT_THAT(hooks, ElementsAre("started:" + kVideo));
    auto display = AdsSdk::display();
    ASSERT_TRUE(display.has_value());
    EXPECT_EQ(display->adUnitId, kVideo);
    EXPECT_EQ(display->format, AdFormat::Rewarded);
    EXPECT_FALSE(display->scripted);
    EXPECT_FLOAT_EQ(display->remainingSeconds, AdsSdk::kCountdownSeconds);

    Frames(1, 0.0f);
    EXPECT_THAT(rec.Take(), ElementsAre("opening"));
    Frames(150, 0.0f); // time scale 0: the countdown runs on unscaled time
    // 151 frames have run since Show, and 5 s less 151/60 s is 2.5 s less one frame.
    EXPECT_NEAR(AdsSdk::display()->remainingSeconds, 2.5f - 1.0f / 60.0f, 1e-3f);
    EXPECT_THAT(rec.events, IsEmpty());
    // Brings the total to 299 frames, about 4.98 s, so the ad must still be up. Two more frames
    // cross the 5 s mark.
    Frames(148, 0.0f);
    EXPECT_TRUE(AdsSdk::display().has_value());
    Frames(2, 0.0f);
    EXPECT_THAT(rec.Take(), ElementsAre("reward:reward:1", "closed"));
    EXPECT_FALSE(AdsSdk::display().has_value());
    EXPECT_THAT(hooks, ElementsAre("started:" + kVideo, "ended:completed"));
}

TEST_F(AdsTest, CloseButtonEndsTheCountdownWithoutReward)
{
    // Starts at the opposite of the expected value, so the case also fails if the end hook is
    // never called.
    bool completed = true;
    AdsSdk::SetDisplayHooks({{}, [&](const AdDisplay&, bool c) { completed = c; }});
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    rec.Take();
    ad->Show();
    Frames(60);
    AdsSdk::CloseDisplay();
    EXPECT_FALSE(AdsSdk::display().has_value());
    // Runs well past the 5 s countdown to show that no late reward follows the early close.
    Frames(400);
    EXPECT_THAT(rec.Take(), ElementsAre("opening", "closed"));
    EXPECT_FALSE(completed);
}

TEST_F(AdsTest, WithACloseButtonTheAdRewardsAtTheEndOfTheCountdownAndWaitsForTheButton)
{
    bool completed = false;
    AdsSdk::SetDisplayHooks({{}, [&](const AdDisplay&, bool c) { completed = c; }});
    // The end of the countdown now gives the reward but no longer closes the ad. The close waits
    // for CloseDisplay.
    AdsSdk::SetWaitForCloseButton(true);
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    rec.Take();
    ad->Show();
    Frames(400); // well past the countdown
    EXPECT_THAT(rec.Take(), ElementsAre("opening", "reward:reward:1"));
    ASSERT_TRUE(AdsSdk::display().has_value()) << "the ad stays until its close button";
    EXPECT_TRUE(AdsSdk::display()->waitingForClose);
    AdsSdk::CloseDisplay();
    Frames(1);
    EXPECT_THAT(rec.Take(), ElementsAre("closed"));
    // Closing after the countdown counts as completed, while the same call during the countdown
    // reports false.
    EXPECT_TRUE(completed);
}

TEST_F(AdsTest, UnscriptedInterstitialClosesWithoutReward)
{
    auto ad = InterstitialAd::Create(kInter);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    ad->Show();
    Frames(5 * 60 + 2);
    // The list was not emptied after loading, so the load event is still at its head.
    EXPECT_THAT(rec.Take(), ElementsAre("loaded", "opened", "closed"));
}

TEST_F(AdsTest, LoadDelaysCountGameTime)
{
    auto ad = RewardedAd::Create(kVideo);
    ad->LoadAd(Request());
    // Ten seconds of frames at time scale 0 do not move the load on. Once time runs again, its
    // full second is still needed.
    Frames(600, 0.0f);
    EXPECT_EQ(ad->state(), FullScreenAd::State::Loading);
    Frames(61);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdsTest, RestartedLoadReportsOnceAndConsumesTheNextScript)
{
    AdsSdk::ScriptLoads(kVideo, {AdLoadScript::Failure({}, 0.1f), AdLoadScript::Success(0.5f)});
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    ad->LoadAd(Request());
    // The first call has already taken the failing script, so this one gets the success. The 120
    // frames cover both delays, and a replaced load that still reported would add a second entry.
    ad->LoadAd(Request()); // replaces the failing load in flight
    Frames(120);
    EXPECT_THAT(rec.Take(), ElementsAre("loaded"));
}

TEST_F(AdsTest, OfflineLoadsFailWithNetworkErrorAndLeaveScriptsAlone)
{
    AdsSdk::ScriptLoads(kVideo, {AdLoadScript::Failure({AdErrorCode::NoFill, "No fill."})});
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    auto ad = RewardedAd::Create(kVideo);
    Recorder rec;
    rec.Attach(ad);
    ad->LoadAd(Request());
    Frames(61);
    // Code 2 comes from being offline. The scripted failure would give 3, which turns up after
    // reconnecting and so proves the script was not used up here.
    EXPECT_THAT(rec.Take(), ElementsAre("failedToLoad:2"));

    Network::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    ad->LoadAd(Request());
    Frames(61);
    EXPECT_THAT(rec.Take(), ElementsAre("failedToLoad:3"));
}

TEST_F(AdsTest, ShowsThatCannotHappenAreRefusedWithoutChangingTheAd)
{
    auto notLoaded = RewardedAd::Create("a");
    auto first = RewardedAd::Create("b");
    auto second = RewardedAd::Create("c");
    Recorder recA, recB, recC;
    recA.Attach(notLoaded);
    recB.Attach(first);
    recC.Attach(second);
    LoadNow(first);
    LoadNow(second);
    recB.Take();
    recC.Take();

    notLoaded->Show();
    first->Show();
    first->Show();  // already on screen
    second->Show(); // another ad is on screen
    Frames(1);
    // The code tells the refusals apart: 2 for an ad that is not loaded, 1 for one already
    // showing, 0 when a different ad holds the screen.
    EXPECT_THAT(recA.Take(), ElementsAre("failedToShow:2"));
    EXPECT_THAT(recB.Take(), ElementsAre("opening", "failedToShow:1"));
    EXPECT_EQ(first->state(), FullScreenAd::State::Showing);
    EXPECT_THAT(recC.Take(), ElementsAre("failedToShow:0"));
    // The refusal did not use up this ad, so it can be shown further down without loading again.
    EXPECT_TRUE(second->IsLoaded());

    Frames(5 * 60 + 1);
    EXPECT_THAT(recB.Take(), ElementsAre("reward:reward:1", "closed"));
    second->Show();
    Frames(1);
    EXPECT_THAT(recC.Take(), ElementsAre("opening"));
}

TEST_F(AdsTest, DestroyedInterstitialStillReportsTheCloseOfTheAdOnScreen)
{
    AdsSdk::ScriptShows(kInter, {AdShowScript::LeaveApplicationThenClose(1.0f)});
    auto ad = InterstitialAd::Create(kInter);
    Recorder rec;
    rec.Attach(ad);
    LoadNow(ad);
    rec.Take();
    ad->Show();
    Frames(1);
    EXPECT_THAT(rec.Take(), ElementsAre("opened"));
    // Destroyed while on screen: the handlers stay attached, and the rest of the scripted show
    // still reaches them.
    ad->Destroy();
    Frames(61);
    EXPECT_THAT(rec.Take(), ElementsAre("leaving", "closed"));

    engine::LogCapture log;
    // Loading a destroyed ad raises no event, not even a failure. The warning in the log is the
    // only sign of it.
    ad->LoadAd(Request());
    Frames(61);
    EXPECT_THAT(rec.events, IsEmpty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "destroyed"));
}

TEST_F(AdsTest, AnAdNobodyHoldsNeverFinishesLoadingAndResetDropsQueuedEvents)
{
    int delivered = 0;
    {
        auto dropped = RewardedAd::Create(kVideo);
        dropped->OnAdLoaded.Add([&](RewardedAd::Ptr) { ++delivered; });
        // The pending load does not keep the ad alive. The last owner goes at the closing brace,
        // and the result that falls due later has nobody to report to.
        dropped->LoadAd(Request());
    }
    Frames(61);
    EXPECT_EQ(delivered, 0);

    auto ad = RewardedAd::Create(kVideo);
    ad->OnAdLoaded.Add([&](RewardedAd::Ptr) { ++delivered; });
    ad->PostEvent(AdEvent::Loaded);
    // The event was queued but not yet delivered, and the reset discards it although the ad itself
    // is still held.
    Host::Reset();
    Frames(1);
    EXPECT_EQ(delivered, 0);
}

TEST_F(AdsTest, BannerViewOnlyTracksVisibility)
{
    BannerView banner("banner-unit");
    banner.Show();
    EXPECT_TRUE(banner.visible());
    banner.Hide();
    EXPECT_FALSE(banner.visible());
    banner.Destroy();
    // Destroy is final: a later Show leaves the banner hidden.
    banner.Show();
    EXPECT_FALSE(banner.visible());
    EXPECT_TRUE(banner.destroyed());
}

TEST(MainThreadQueueTest, TasksPostedWhileDrainingWaitForTheNextDrain)
{
    // The queue is shared by the whole process and this case does not use the host fixture, so
    // leftovers must be dropped before counting.
    MainThreadQueue::Clear();
    std::vector<int> ran;
    MainThreadQueue::Post(
        [&]
        {
            ran.push_back(1);
            MainThreadQueue::Post([&] { ran.push_back(3); });
        });
    MainThreadQueue::Post([&] { ran.push_back(2); });
    // Drain returns how many tasks it ran. It takes those queued when it began, so a task that
    // keeps posting itself cannot hold it in a loop.
    EXPECT_EQ(MainThreadQueue::Drain(), 2u);
    EXPECT_THAT(ran, ElementsAre(1, 2));
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST(MainThreadQueueTest, PostsFromManyThreadsAllArriveInEachThreadsOrder)
{
    MainThreadQueue::Clear();
    constexpr int kThreads = 4, kEach = 500;
    // Written only by the tasks, which run on the draining thread, so the lists need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &seen]
            {
                for (int i = 0; i < kEach; ++i)
                    MainThreadQueue::Post([t, i, &seen] { seen[t].push_back(i); });
            });
    // Counts tasks until all 2000 have run. A lost post would keep this loop from ending instead
    // of failing a check.
    size_t ran = 0;
    while (ran < static_cast<size_t>(kThreads * kEach))
        ran += MainThreadQueue::Drain(); // drains while the threads still post
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        // Tasks of different threads may interleave, but within one thread they must run in the
        // order posted.
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}
