/*
 * Tests how the ads manager answers requests for rewarded videos and interstitials and how it
 * loads ads, in simulated game time. Most tests drive PluginManager through the real
 * AdmobAdsBridge onto a scripted AdsSdk, which logs its calls and plays out loads and shows as
 * told; the rest put a recording bridge in its place to test the choosing rules alone. Scripts
 * must be set before the load or show they describe. Time moves only through Run and Frame, so an
 * answer that should come later can be told from one given inside the call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/platform_fixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Ads.h"
#include "engine/host/HostActivity.h"
#include "engine/host/MainThreadQueue.h"
#include "engine/host/Network.h"
#include "platform/ads/AdmobAdsBridge.h"
#include "platform/ads/PluginManager.h"

using engine::RuntimePlatform;
using engine::host::AdCall;
using engine::host::AdEvent;
using engine::host::AdFormat;
using engine::host::AdLoadScript;
using engine::host::AdsSdk;
using engine::host::AdShowScript;
using engine::host::Network;
using engine::host::NetworkReachability;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Plain labels for ad units. There are two for video because a unit already on screen can't serve
// a second request.
const std::string kVideo = "video-a";
const std::string kVideo2 = "video-b";
const std::string kInter = "inter-a";
const std::string kBanner = "banner-a";

// One call of a request's callback, with the time it came.
struct Answer
{
    bool flag;
    bool isVideo;
    float at; // game seconds after the request
    // The time is left out of the comparison, because it depends on frame steps; tests check it
    // separately with a tolerance.
    bool operator==(const Answer& o) const { return flag == o.flag && isVideo == o.isVideo; }
};

// GoogleTest finds this by the argument's namespace and uses it to print answers in failure
// messages, so it has to stay in the same namespace as Answer.
void PrintTo(const Answer& a, std::ostream* os)
{
    *os << "(" << a.flag << ", " << a.isVideo << ") at " << a.at << " s";
}

// Returns pointers into the SDK's log in the order of the calls. Read them at once, before further
// calls are logged.
std::vector<const AdCall*> CallsOf(AdCall::Kind kind, AdFormat format)
{
    std::vector<const AdCall*> out;
    for (const AdCall& c : AdsSdk::calls())
        if (c.kind == kind && c.format == format)
            out.push_back(&c);
    return out;
}

class AdsTest : public PlatformTest
{
protected:
    // The manager with one unit of each kind and the real adapter, as the start-up leaves it.
    PluginManager* MakeManager(std::vector<std::string> videos = {kVideo})
    {
        // The unit lists are filled before InitAds, so the adapter starts with the units already
        // known.
        PluginManager* m = PluginManager::Instance();
        m->videoIDS = std::move(videos);
        m->interstitialIDS = {kInter};
        m->bannerIDS = {kBanner};
        m->InitAds();
        return m;
    }

    // The cast holds only while the manager uses the real adapter, that is after MakeManager. A
    // test that has set another bridge must not call it.
    AdmobAdsBridge& Bridge(PluginManager* m) { return *static_cast<AdmobAdsBridge*>(m->adsBridge()); }

    // Asks for a rewarded video and records every answer with its time.
    void Request(PluginManager* m, std::vector<Answer>& answers, engine::Object* owner = nullptr)
    {
        // The start time is copied into the callback, but the answers are held by reference, so
        // the vector must outlive the request.
        float start = engine::Time::time();
        auto callback = [&answers, start](bool flag, bool isVideo)
        { answers.push_back({flag, isVideo, engine::Time::time() - start}); };
        // The form with an owner ties the answer to that object's life: once the owner is
        // destroyed the callback is not run.
        if (owner)
            m->ShowVideoOrInterstitial(owner, callback);
        else
            m->ShowVideoOrInterstitial(callback);
    }
};
} // namespace

// ---- the rewarded-video protocol, case by case ----

struct RewardCase
{
    // The defaults describe an online Android phone outside debug with nothing loaded, so a case
    // names just what differs from that.
    const char* name = "";
    bool online = true;
    bool debug = false;
    RuntimePlatform platform = RuntimePlatform::Android;
    // Set on the manager after the host's flag was read (a desktop build reads true).
    std::optional<bool> nativeDebug = std::nullopt;
    bool videoLoaded = false;
    bool interstitialLoaded = false;
    std::optional<AdShowScript> videoShow = std::nullopt;
    // Empty means the callback is never run, which is a different outcome from one answer of
    // (false, false).
    std::vector<Answer> answers = {}; // expected, in order
    bool atOnce = false;         // answered inside the call
    float answeredAfter = 0;     // otherwise this long after the request
    int videoShows = 0;
    int interstitialShows = 0;
};

// Joins the ads fixture with GoogleTest's parameter interface, so that a case runs with the same
// helpers as the plain tests.
class RewardProtocolTest : public AdsTest, public ::testing::WithParamInterface<RewardCase>
{
};

// Sets up the ads, makes one request and compares what came inside the call, what came later, and
// how many ads were shown for it.
TEST_P(RewardProtocolTest, AnswersAsTheProtocolSays)
{
    const RewardCase& c = GetParam();
    // Platform and debug flag come before MakeManager because the manager reads the host's flag
    // once, when it is created. The optional override is applied after that.
    engine::Application::SetPlatform(c.platform);
    engine::host::HostActivity::SetDebug(c.debug);
    PluginManager* m = MakeManager();
    if (c.nativeDebug)
        m->SetNativeDebug(*c.nativeDebug);
    if (c.videoShow)
        AdsSdk::ScriptShows(kVideo, {*c.videoShow});
    // Each kind is loaded by its own flag, so a case can have a video without an interstitial or
    // the other way round.
    if (c.videoLoaded)
        m->PreloadAd(AdsType::VIDEO, kVideo);
    if (c.interstitialLoaded)
        m->PreloadAd(AdsType::INTERSTITIAL, kInter);
    Run(1.5f); // loads take 1 s; the reload loop first looks at 3 s
    // The network goes down after the loads, so the offline case has both ads ready and must still
    // be refused.
    if (!c.online)
        Network::SetInternetReachability(NetworkReachability::NotReachable);

    std::vector<Answer> answers;
    Request(m, answers);
    if (c.atOnce)
    {
        EXPECT_EQ(answers, c.answers) << "inside the call";
    }
    else
    {
        EXPECT_THAT(answers, IsEmpty()) << "nothing inside the call";
    }
    // Runs one second past the longest ad, so that a late or a second answer would be recorded
    // too.
    Run(AdsSdk::kCountdownSeconds + 1.0f);

    // Compared again after the wait: a request answered inside the call must not be answered a
    // second time later.
    EXPECT_EQ(answers, c.answers);
    if (!c.atOnce && !answers.empty())
    {
        EXPECT_NEAR(answers[0].at, c.answeredAfter, 0.05f);
    }
    EXPECT_EQ(CallsOf(AdCall::Kind::Show, AdFormat::Rewarded).size(), static_cast<size_t>(c.videoShows));
    EXPECT_EQ(CallsOf(AdCall::Kind::Show, AdFormat::Interstitial).size(),
              static_cast<size_t>(c.interstitialShows));
    // Holds for the cases without an answer as well: closing without a reward or failing to show
    // must also end the request, or it would take the reward of a later ad.
    EXPECT_FALSE(m->HasPendingRewardRequest());
}

// The outcomes fall into three groups. Refusals, debug grants and the interstitial standing in for
// a missing video are answered inside the call; a video answers when its reward comes; a video
// that closes first or fails to show gives no answer. In RewardReportedAfterClose the close has
// already ended the request, so the late reward finds nobody waiting. Off the phone the
// interstitial asked for is never loaded, so that case ends in a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardProtocolTest,
    ::testing::Values(
        RewardCase{.name = "Offline", .online = false, .videoLoaded = true, .interstitialLoaded = true,
                   .answers = {{false, false, 0}}, .atOnce = true},
        RewardCase{.name = "OfflineInDebug", .online = false, .debug = true, .answers = {{false, false, 0}},
                   .atOnce = true},
        RewardCase{.name = "DebugOnline", .debug = true, .answers = {{true, true, 0}}, .atOnce = true},
        RewardCase{.name = "VideoRewardsThenCloses", .videoLoaded = true,
                   .videoShow = AdShowScript::RewardThenClose(1.0f), .answers = {{true, true, 0}},
                   .answeredAfter = 1.0f, .videoShows = 1},
        RewardCase{.name = "CountdownAdRewards", .videoLoaded = true, .answers = {{true, true, 0}},
                   .answeredAfter = AdsSdk::kCountdownSeconds, .videoShows = 1},
        RewardCase{.name = "ClosedWithoutReward", .videoLoaded = true,
                   .videoShow = AdShowScript::CloseWithoutReward(1.0f), .videoShows = 1},
        RewardCase{.name = "RewardReportedAfterClose", .videoLoaded = true,
                   .videoShow = AdShowScript::CloseThenReward(1.0f), .videoShows = 1},
        RewardCase{.name = "FailsToShow", .videoLoaded = true, .videoShow = AdShowScript::FailToShow(),
                   .videoShows = 1},
        RewardCase{.name = "NoVideoInterstitialStandsIn", .interstitialLoaded = true,
                   .answers = {{true, false, 0}}, .atOnce = true, .interstitialShows = 1},
        RewardCase{.name = "DesktopCountsAsDebug", .platform = RuntimePlatform::LinuxPlayer,
                   .videoLoaded = true, .answers = {{true, true, 0}}, .atOnce = true},
        RewardCase{.name = "NoVideoOffThePhoneNoInterstitialEither",
                   .platform = RuntimePlatform::LinuxPlayer, .nativeDebug = false, .interstitialLoaded = true,
                   .answers = {{false, false, 0}}, .atOnce = true},
        RewardCase{.name = "VideoOffThePhone", .platform = RuntimePlatform::LinuxPlayer, .nativeDebug = false,
                   .videoLoaded = true,
                   .videoShow = AdShowScript::RewardThenClose(0.5f), .answers = {{true, true, 0}},
                   .answeredAfter = 0.5f, .videoShows = 1},
        RewardCase{.name = "NothingReady", .answers = {{false, false, 0}}, .atOnce = true}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// ---- requests, owners and threads ----

TEST_F(AdsTest, NewerRequestReplacesTheOneWaitingAndTheRewardAnswersWhicheverIsPending)
{
    // Two units are needed: the second request must be able to show an ad while the first one is
    // still open.
    PluginManager* m = MakeManager({kVideo, kVideo2});
    // Both open and then wait: the test reports the reward itself.
    AdsSdk::ScriptShows(kVideo, {AdShowScript{{AdEvent::Opening}}});
    AdsSdk::ScriptShows(kVideo2, {AdShowScript{{AdEvent::Opening}}});
    m->PreloadAllAds();
    Run(1.5f);

    std::vector<Answer> first, second;
    Request(m, first);  // shows video-a
    Request(m, second); // video-a is on screen: shows video-b
    ASSERT_EQ(CallsOf(AdCall::Kind::Show, AdFormat::Rewarded).size(), 2u);
    EXPECT_EQ(CallsOf(AdCall::Kind::Show, AdFormat::Rewarded)[1]->adUnitId, kVideo2);

    // The reward comes from the first ad but answers the second request. The manager keeps a
    // single waiting request and does not tie it to the ad that was shown for it.
    Bridge(m).VideoAd(kVideo)->PostEvent(AdEvent::UserEarnedReward);
    Run(0.5f);
    // The replaced request is dropped silently; it doesn't even get a refusal.
    EXPECT_THAT(first, IsEmpty());
    EXPECT_EQ(second, (std::vector<Answer>{{true, true, 0}}));

    // A reward with nothing pending, and the close after it, change nothing.
    Bridge(m).VideoAd(kVideo2)->PostEvent(AdEvent::UserEarnedReward);
    Bridge(m).VideoAd(kVideo2)->PostEvent(AdEvent::Closed);
    Run(0.5f);
    EXPECT_THAT(first, IsEmpty());
    // The count stays at one, so the second ad's reward did not answer the same request twice.
    EXPECT_EQ(second.size(), 1u);
}

namespace
{
// A minimal component to act as the owner of a request, with a count its callback writes to.
class RewardPopup : public engine::Behaviour
{
public:
    int rewards = 0;
};
} // namespace

// The first half shows that an owner normally gets its answer, so that the silence in the second
// half can be put down to the destruction.
TEST_F(AdsTest, AnswerForADestroyedRequesterIsDropped)
{
    PluginManager* m = MakeManager();
    // Two scripts for one unit, used in turn: one for the living popup and one for the destroyed
    // popup.
    AdsSdk::ScriptShows(kVideo, {AdShowScript::RewardThenClose(1.0f), AdShowScript::RewardThenClose(1.0f)});
    m->PreloadAllAds();
    Run(1.5f);

    auto* live = engine::GameObject::Create("LivePopup")->AddComponent<RewardPopup>();
    m->ShowVideoOrInterstitial(live, [live](bool flag, bool) { live->rewards += flag; });
    Run(1.5f);
    EXPECT_EQ(live->rewards, 1) << "an owner that lives is answered";

    // The first show used up the loaded video, so another must be ready before the second request.
    m->PreloadAllAds();
    Run(1.5f);
    engine::GameObject* popupObject = engine::GameObject::Create("Popup");
    auto* popup = popupObject->AddComponent<RewardPopup>();
    int answers = 0;
    // Touches the popup when answered: after its destruction that would be a use after free.
    m->ShowVideoOrInterstitial(popup,
                               [popup, &answers](bool flag, bool)
                               {
                                   ++answers;
                                   popup->rewards += flag;
                               });
    // The popup goes while its ad is still running, one second before the reward is reported.
    engine::Destroy(popupObject);
    Run(2.0f);
    EXPECT_EQ(answers, 0);
    // Dropping the answer must also clear the request; otherwise it would stay pending with an
    // owner that no longer exists.
    EXPECT_FALSE(m->HasPendingRewardRequest());
}

// An event raised on another thread must not run game code there. The manager passes the answer on
// in its own frame, even when the queue itself was emptied by the worker.
TEST_F(AdsTest, SdkEventsFromOtherThreadsAreHandledOnTheMainThread)
{
    PluginManager* m = MakeManager();
    // Both cases show the same unit, so it needs two scripts. Neither closes by itself, which
    // leaves the events to the worker.
    AdsSdk::ScriptShows(kVideo, {AdShowScript{{AdEvent::Opening}}, AdShowScript{{AdEvent::Opening}}});
    const std::thread::id mainThread = std::this_thread::get_id();

    struct Case
    {
        const char* name;
        bool drainOnWorker; // the SDK also delivers there, not just raises
    };
    for (Case c : {Case{"raised on a worker", false}, Case{"raised and delivered on a worker", true}})
    {
        m->PreloadAllAds();
        Run(1.5f);
        std::vector<std::thread::id> answeredOn;
        m->ShowVideoOrInterstitial([&](bool, bool) { answeredOn.push_back(std::this_thread::get_id()); });
        Run(0.1f);
        // The ad must really be open first, since the reward and the close below belong to a
        // display in progress.
        ASSERT_TRUE(m->isShowFullAds()) << c.name;

        auto ad = Bridge(m).VideoAd(kVideo);
        std::thread worker(
            [ad, c]
            {
                ad->PostEvent(AdEvent::UserEarnedReward);
                ad->PostEvent(AdEvent::Closed);
                if (c.drainOnWorker)
                    engine::host::MainThreadQueue::Drain();
            });
        // The join ends the worker's access before the checks, so the list is read without a race
        // and the events are known to have been raised.
        worker.join();
        // Still empty in the second case too, where the worker has drained the queue: delivery
        // there does not call the requester.
        EXPECT_THAT(answeredOn, IsEmpty()) << c.name;
        Frame();
        EXPECT_THAT(answeredOn, ElementsAre(mainThread)) << c.name;
        // Lets the second after the close run out, so the next case starts with the full-screen
        // flag cleared.
        Run(1.5f);
    }
}

// ---- the full-screen flag ----

TEST_F(AdsTest, FullScreenFlagIsSetOnOpenAndClearedOneSecondAfterClose)
{
    // Two flags are compared: the adapter's ends with the ad, while the manager's stays on for one
    // second more.
    PluginManager* m = MakeManager();
    AdsSdk::ScriptShows(kVideo, {AdShowScript::RewardThenClose(2.0f)});
    m->PreloadAllAds();
    Run(1.5f);
    EXPECT_FALSE(m->isShowFullAds());

    m->ShowVideoOrInterstitial([](bool, bool) {});
    Frame();
    EXPECT_TRUE(m->isShowFullAds());
    EXPECT_TRUE(m->adsBridge()->IsShowFullAds());
    Run(2.2f); // closed at 2 s
    EXPECT_FALSE(m->adsBridge()->IsShowFullAds());
    // The ad closed at 2 s, so the manager's flag lasts until 3 s. This check is at about 2.2 s
    // and the next one at about 3.2 s.
    EXPECT_TRUE(m->isShowFullAds()) << "still within the second after the close";
    Run(1.0f);
    EXPECT_FALSE(m->isShowFullAds());
}

// A desktop platform leaves out interstitials and banners but still loads videos.
TEST_F(AdsTest, OffThePhoneNoInterstitialLoadsAndTheAdapterNeverReportsFullScreen)
{
    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    PluginManager* m = MakeManager();
    EXPECT_TRUE(m->NativeDebug()) << "a desktop build counts as a debug build";
    // In debug a request would be granted at once and never reach the adapter.
    m->SetNativeDebug(false); // to reach the adapter
    AdsSdk::ScriptShows(kVideo, {AdShowScript{{AdEvent::Opening}}});
    m->PreloadAllAds();
    // Twelve seconds cover the loop's turns at 3 s and 8 s, so the loop had its chance to ask for
    // an interstitial.
    Run(12.0f); // the reload loop too

    EXPECT_THAT(CallsOf(AdCall::Kind::Create, AdFormat::Interstitial), IsEmpty());
    EXPECT_THAT(CallsOf(AdCall::Kind::Load, AdFormat::Interstitial), IsEmpty());
    EXPECT_FALSE(m->adsBridge()->BannerIsReady(kBanner));
    ASSERT_TRUE(m->adsBridge()->VideoIsReady(kVideo)) << "videos load on every platform";

    m->ShowVideoOrInterstitial([](bool, bool) {});
    Frame();
    // The manager sets its flag from the ad's opening, so it works here although the adapter's own
    // answer stays false off the phone.
    EXPECT_TRUE(m->isShowFullAds());
    EXPECT_FALSE(m->adsBridge()->IsShowFullAds());
}

// ---- the adapter's ad objects ----

TEST_F(AdsTest, OneObjectPerUnitWhileItLoadsAndAFreshOneAfterAFailure)
{
    PluginManager* m = MakeManager();
    // The first load fails and the second succeeds, half a second after each is asked for.
    AdsSdk::ScriptLoads(kVideo, {AdLoadScript::Failure({}, 0.5f), AdLoadScript::Success(0.5f)});
    m->adsBridge()->LoadVideoAd(kVideo);
    m->adsBridge()->LoadVideoAd(kVideo);
    // The second call came while the first load was under way, and made neither another object nor
    // another load.
    EXPECT_EQ(CallsOf(AdCall::Kind::Create, AdFormat::Rewarded).size(), 1u);
    EXPECT_EQ(CallsOf(AdCall::Kind::Load, AdFormat::Rewarded).size(), 1u);

    Run(1.0f); // failed: the entry is gone
    // The failed object is removed from the adapter, which is what allows the next request to
    // create a new one.
    EXPECT_EQ(Bridge(m).VideoAd(kVideo), nullptr);
    m->adsBridge()->LoadVideoAd(kVideo);
    Run(1.0f);
    // The counts cover the whole test: one object for the failed load and one for the good load.
    EXPECT_EQ(CallsOf(AdCall::Kind::Create, AdFormat::Rewarded).size(), 2u);
    EXPECT_TRUE(m->adsBridge()->VideoIsReady(kVideo));
    m->adsBridge()->LoadVideoAd(kVideo);
    EXPECT_EQ(CallsOf(AdCall::Kind::Load, AdFormat::Rewarded).size(), 2u) << "a loaded unit is not asked again";

    auto loads = CallsOf(AdCall::Kind::Load, AdFormat::Rewarded);
    EXPECT_THAT(loads[0]->testDevices, ElementsAre("SIMULATOR", "test-device-1")) << "from the settings";
}

TEST_F(AdsTest, ClosedInterstitialIsDestroyedAndItsEntryDropped)
{
    PluginManager* m = MakeManager();
    m->PreloadAllAds();
    Run(1.5f);
    ASSERT_TRUE(m->ShowInterstitial());
    // Taken before the close, so the object can still be examined after the adapter has dropped
    // its entry.
    auto shown = Bridge(m).Interstitial(kInter);
    ASSERT_NE(shown, nullptr);
    Run(0.1f);
    EXPECT_TRUE(m->isShowFullAds());
    // Closes the ad on screen as the player would; an interstitial has no reward to wait for.
    AdsSdk::CloseDisplay();
    Run(0.1f);
    // Both halves matter: the SDK's object is released, and the entry goes too, so that a later
    // load starts with a new object.
    EXPECT_TRUE(shown->destroyed());
    EXPECT_EQ(Bridge(m).Interstitial(kInter), nullptr);
    EXPECT_FALSE(m->adsBridge()->IsShowFullAds());
}

// ---- the reload loop ----

TEST_F(AdsTest, ReloadLoopLoadsWhatIsNotReadyAt3And8Seconds)
{
    MakeManager();
    Frame(); // the manager starts: the loop begins
    // Measured from the first frame, where the loop starts, and not from the creation of the
    // manager.
    const float start = engine::Time::time();
    std::vector<std::pair<AdFormat, float>> loads;
    size_t seen = 0;
    while (engine::Time::time() - start < 20.0f)
    {
        Frame();
        // The index is kept from frame to frame, so a call is looked at once and stamped with the
        // time of the frame in which it first appears.
        for (; seen < AdsSdk::calls().size(); ++seen)
            if (AdsSdk::calls()[seen].kind == AdCall::Kind::Load)
                loads.push_back({AdsSdk::calls()[seen].format, engine::Time::time() - start});
    }
    // Both are ready by 9 s, so the pass that begins at 16 s loads nothing.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].first, AdFormat::Rewarded);
    // The tolerance allows for the frame step, since a wait ends on the first frame at or after
    // its time.
    EXPECT_NEAR(loads[0].second, 3.0f, 0.05f);
    EXPECT_EQ(loads[1].first, AdFormat::Interstitial);
    EXPECT_NEAR(loads[1].second, 8.0f, 0.05f);
}

TEST_F(AdsTest, ReloadLoopLoadsNothingOfflineOrWhileTimeStandsStill)
{
    // Nothing is preloaded here, so any load in the log comes from the loop.
    PluginManager* m = MakeManager();
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    Run(20.0f);
    EXPECT_THAT(CallsOf(AdCall::Kind::Load, AdFormat::Rewarded), IsEmpty());

    Network::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // With the time scale at 0 the loop's waits make no progress, though the network is back.
    engine::Time::SetTimeScale(0);
    Run(20.0f);
    EXPECT_THAT(CallsOf(AdCall::Kind::Load, AdFormat::Rewarded), IsEmpty());

    engine::Time::SetTimeScale(1);
    Run(3.1f);
    // One load follows soon after time runs again, so neither the offline stretch nor the pause
    // had ended the loop.
    EXPECT_EQ(CallsOf(AdCall::Kind::Load, AdFormat::Rewarded).size(), 1u);
    EXPECT_NE(m, nullptr);
}

// ---- the manager object ----

TEST_F(AdsTest, ManagerIsOnePersistentObjectThatReadsTheDebugFlagOnce)
{
    // Set before the first Instance call, which creates the manager and reads the flag.
    engine::host::HostActivity::SetDebug(true);
    PluginManager* m = PluginManager::Instance();
    EXPECT_EQ(PluginManager::Instance(), m);
    EXPECT_EQ(m->gameObject()->name, "[PluginManager]");
    EXPECT_TRUE(m->NativeDebug());
    engine::host::HostActivity::SetDebug(false);
    // The host's flag has changed, but the manager keeps the value it read when it was created.
    EXPECT_TRUE(m->NativeDebug());

    engine::GameObject* other = engine::GameObject::Create("Another");
    other->AddComponent<PluginManager>();
    // A Ref turns false when its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> otherRef(other);
    Frame();
    EXPECT_FALSE(otherRef) << "a duplicate removes its object";
    // The newcomer gives way and the first manager stays, so the pointers and pending requests
    // held elsewhere remain valid.
    EXPECT_EQ(PluginManager::Instance(), m);

    engine::SceneManager::RegisterScene("PlatformNextScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("PlatformNextScene");
    // Frames are run so that the scene change can complete before the manager is looked up again.
    Frame();
    Frame();
    EXPECT_EQ(PluginManager::Instance(), m) << "survives scene loads";
}

// ---- the choosing rules, banners and OnResume, on a back end that reports what it is asked ----

namespace
{
// Stands in for the adapter. Loads, shows and removals are written to a log in order; questions
// are answered from the sets a test fills and are not logged. It sends no events back, so a show
// started here never opens, rewards or closes by itself.
class FakeBridge : public IAdsBridge
{
public:
    std::vector<std::string> calls;
    // Being in the map is what makes an ad ready. Its value may be 0 or negative, so a worthless
    // ad is not mistaken for a missing one.
    std::map<std::string, int64_t> readyVideos, readyInterstitials; // id -> eCPM
    std::set<std::string> readyBanners;
    bool fullScreen = false;

    bool IsShowFullAds() override { return fullScreen; }
    void LoadBannerAd(const std::string& id) override { calls.push_back("loadBanner " + id); }
    void ShowBannerAd(const std::string& id) override { calls.push_back("showBanner " + id); }
    void RemoveBannerAd(const std::string& id) override { calls.push_back("removeBanner " + id); }
    void RemoveAllBanners() override { calls.push_back("removeAllBanners"); }
    bool BannerIsReady(const std::string& id) override { return readyBanners.count(id) > 0; }
    void LoadVideoAd(const std::string& id) override { calls.push_back("loadVideo " + id); }
    void ShowVideoAd(const std::string& id) override { calls.push_back("showVideo " + id); }
    bool VideoIsReady(const std::string& id) override { return readyVideos.count(id) > 0; }
    int64_t VideoECPM(const std::string& id) override { return readyVideos.count(id) ? readyVideos[id] : 0; }
    void LoadInterstitialAd(const std::string& id) override { calls.push_back("loadInterstitial " + id); }
    void ShowInterstitialAd(const std::string& id) override { calls.push_back("showInterstitial " + id); }
    bool InterstitialIsReady(const std::string& id) override { return readyInterstitials.count(id) > 0; }
    int64_t InterstitialECPM(const std::string& id) override
    {
        // Looks the id up before reading it, because operator[] on a map would add a missing id
        // and so make it ready.
        return readyInterstitials.count(id) ? readyInterstitials[id] : 0;
    }
};

// Replaces the real adapter with the recording one and gives the manager three video, two
// interstitial and two banner units to choose from.
class ManagerLogicTest : public AdsTest
{
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        m = PluginManager::Instance();
        m->videoIDS = {"v1", "v2", "v3"};
        m->interstitialIDS = {"i1", "i2"};
        m->bannerIDS = {"b1", "b2"};
        fake = std::make_shared<FakeBridge>();
        // Set directly and without InitAds, so no request reaches the SDK and the log starts
        // empty.
        m->SetAdsBridge(fake);
    }
    PluginManager* m = nullptr;
    std::shared_ptr<FakeBridge> fake;
};
} // namespace

// The manager goes through its units in list order and takes the highest eCPM among the ready
// ones.
TEST_F(ManagerLogicTest, HighestEcpmAmongReadyAdsIsShownAndTheEarlierOneOnATie)
{
    struct Case
    {
        std::map<std::string, int64_t> videos;
        std::map<std::string, int64_t> interstitials;
        const char* videoShown;
        const char* interstitialShown;
    };
    // The first row has zeros throughout, so the first unit wins. In the second v3 beats v2 by 7
    // to 5. The third has one ready ad of each kind at -9, which must still be shown, so a search
    // may not start from 0. In the last v1 and v2 tie at 3 and the earlier one is taken.
    const Case cases[] = {
        {{{"v1", 0}, {"v2", 0}}, {{"i1", 0}, {"i2", 0}}, "showVideo v1", "showInterstitial i1"},
        {{{"v2", 5}, {"v3", 7}}, {{"i1", 7}, {"i2", 5}}, "showVideo v3", "showInterstitial i1"},
        {{{"v3", -9}}, {{"i2", -9}}, "showVideo v3", "showInterstitial i2"},
        {{{"v1", 3}, {"v2", 3}, {"v3", 2}}, {{"i2", 1}}, "showVideo v1", "showInterstitial i2"},
    };
    for (const Case& c : cases)
    {
        // The log is emptied for each row, since the comparison below expects exactly one video
        // and one interstitial.
        fake->calls.clear();
        fake->readyVideos = c.videos;
        fake->readyInterstitials = c.interstitials;
        m->ShowVideo([](bool) {});
        EXPECT_TRUE(m->ShowInterstitial());
        EXPECT_THAT(fake->calls, ElementsAre(c.videoShown, c.interstitialShown));
    }
}

// The order is part of the check: videos, then banners, then interstitials, each in the order of
// its list.
TEST_F(ManagerLogicTest, PreloadLoadsEveryListAndSkipsOnlyBannersWhenAdsAreRemoved)
{
    m->PreloadAllAds();
    EXPECT_THAT(fake->calls, ElementsAre("loadVideo v1", "loadVideo v2", "loadVideo v3", "loadBanner b1",
                                         "loadBanner b2", "loadInterstitial i1", "loadInterstitial i2"));
    fake->calls.clear();
    engine::Prefs::SetInt("_REMOVE_ADS_", 1); // the flag as saves hold it
    m->PreloadAllAds();
    // The removal of ads applies to banners here; videos and interstitials are still loaded.
    EXPECT_THAT(fake->calls, ElementsAre("loadVideo v1", "loadVideo v2", "loadVideo v3", "loadInterstitial i1",
                                         "loadInterstitial i2"));
}

TEST_F(ManagerLogicTest, BannersAreAskedForOnlyOutsideDebug)
{
    // Only the second banner is ready, so ShowBanner has to pass over b1 and not just take the
    // head of the list.
    fake->readyBanners = {"b2"};
    m->ShowBanner();
    m->RemoveBanner();
    m->RemoveBanner("b2");
    EXPECT_THAT(fake->calls, ElementsAre("showBanner b2", "removeAllBanners", "removeBanner b2"));

    fake->calls.clear();
    // In debug neither showing nor removing a banner is passed on to the bridge.
    m->SetNativeDebug(true);
    m->ShowBanner();
    m->RemoveBanner();
    EXPECT_THAT(fake->calls, IsEmpty());
}

TEST_F(ManagerLogicTest, ResumeShowsAnInterstitialOnlyOnceNoFullScreenAdIsOnOrJustClosed)
{
    fake->readyInterstitials = {{"i1", 0}};
    // The message tells the manager that a video is about to open, without any ad behind it, so
    // the test decides when it opens and closes.
    m->SendMessage("OnVideoWillShow");
    m->OnResume();
    EXPECT_THAT(fake->calls, IsEmpty());

    m->SendMessage("OnVideoClosed");
    Run(0.6f);
    // The first close alone would free the manager at 1.0 s. The second comes at 0.6 s and moves
    // that to 1.6 s, so the resume at 1.2 s is still too early.
    m->SendMessage("OnInterstitialClosed"); // a later close restarts the second
    Run(0.6f);
    m->OnResume();
    EXPECT_THAT(fake->calls, IsEmpty()) << "0.6 s after the last close";
    // Brings the clock to about 1.7 s, which is 1.1 s after the last close, so the manager's own
    // flag no longer holds anything back.
    Run(0.5f);
    // The bridge is asked as well: one flag being clear is not enough while the other still
    // reports an open ad.
    fake->fullScreen = true;
    m->OnResume();
    EXPECT_THAT(fake->calls, IsEmpty()) << "the back end still has one open";
    fake->fullScreen = false;
    m->OnResume();
    EXPECT_THAT(fake->calls, ElementsAre("showInterstitial i1"));
}

TEST_F(ManagerLogicTest, DebugInterstitialCountsAsShownWithoutShowingAndOfflineFails)
{
    m->SetNativeDebug(true);
    // Returns true so that the caller goes on as after a real interstitial, while nothing is sent
    // to the bridge.
    EXPECT_TRUE(m->ShowInterstitial());
    EXPECT_THAT(fake->calls, IsEmpty());

    m->SetNativeDebug(false);
    EXPECT_FALSE(m->ShowInterstitial()) << "none ready";
    fake->readyInterstitials = {{"i1", 0}};
    // An ad is ready by now, so the refusal that follows comes from the network alone.
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(m->ShowInterstitial());
    EXPECT_THAT(fake->calls, IsEmpty());
}
