/*
 * Simulates full-screen ads: loads and shows change shared state at once, while their events
 * travel through the main-thread queue and reach handlers later. LoadAd adds an entry to a pending
 * list, Advance counts it down and posts the result, and Deliver applies the state change before
 * Raise calls the handlers. Show either refuses, follows a queued script or puts the countdown ad
 * on screen, which Advance or CloseDisplay later ends. The lists, scripts, display and call log
 * sit in one AdsState behind Sdk(), with no lock around them. AdvanceAds has to be called
 * regularly, and the queue drained, for loads and displays to finish.
 */
#include "engine/host/Ads.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/host/HostInternal.h"
#include "engine/host/MainThreadQueue.h"
#include "engine/host/Network.h"

namespace engine::host
{
namespace
{
const char* FormatName(AdFormat format)
{
    switch (format)
    {
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Banner:
        return "banner";
    }
    return "?";
}

// A load in progress. Its result is settled when LoadAd creates it; Advance just decides when it
// is posted.
struct PendingLoad
{
    std::weak_ptr<FullScreenAd> ad; // an ad nobody holds any more never finishes loading
    // Copy of the ad's loadGeneration_ at the start of this load. Deliver compares the two to
    // recognise a result that a newer load has made stale.
    uint64_t generation = 0;
    float remaining = 0;
    bool succeeds = true;
    AdError error;
};

struct ActiveDisplay
{
    std::shared_ptr<FullScreenAd> ad; // on screen, it lives on whoever else lets go of it
    AdDisplay info;
    std::vector<AdEvent> rest; // a script's events after its first
    AdError error;
};

// Keeping all of it in one struct lets ResetAds restore every default with a single assignment.
struct AdsState
{
    float defaultLoadDelay = AdsSdk::kDefaultLoadDelaySeconds;
    // Front of each deque is the next script to use. A used-up deque stays in the map, so readers
    // must test for an empty deque as well as a missing key.
    std::map<std::string, std::deque<AdLoadScript>> loadScripts;
    std::map<std::string, std::deque<AdShowScript>> showScripts;
    std::map<std::string, Reward> rewards;
    std::vector<PendingLoad> pending;
    // Being a single optional, it limits the SDK to one ad on screen; Show refuses while it is
    // set.
    std::optional<ActiveDisplay> display;
    AdDisplayHooks hooks;
    bool waitForCloseButton = false;
    std::vector<AdCall> calls;
};

AdsState& Sdk()
{
    static AdsState state;
    return state;
}

void Record(AdCall::Kind kind, AdFormat format, const std::string& adUnitId,
            std::vector<std::string> devices = {})
{
    Sdk().calls.push_back({kind, format, adUnitId, std::move(devices)});
}
} // namespace

namespace detail
{
// A refused show reports FailedToShow but leaves the ad as it was (loaded, or on screen).
constexpr uint64_t kRefusal = ~uint64_t{0};

struct AdsBackend
{
    // The lambda holds a shared_ptr, so the ad lives until its event is delivered even if the game
    // has dropped it. Error and reward are stored by value because the caller's copies may be gone
    // by then.
    static void Post(const std::shared_ptr<FullScreenAd>& ad, AdEvent event, AdError error, Reward reward,
                     uint64_t generation)
    {
        MainThreadQueue::Post([ad, event, error = std::move(error), reward = std::move(reward), generation]
                              { ad->Deliver(event, error, reward, generation); });
    }

    // Generation 0 tells Deliver to apply the event without the stale-load check. The reward is
    // looked up here, at posting, so a SetReward made between posting and delivery does not alter
    // it.
    static void PostScripted(const std::shared_ptr<FullScreenAd>& ad, AdEvent event, const AdError& error)
    {
        Reward reward = event == AdEvent::UserEarnedReward ? AdsSdk::RewardFor(ad->adUnitId()) : Reward{};
        Post(ad, event, error, std::move(reward), 0);
    }

    // Takes the display off screen and tells the UI.
    static void EndDisplay(bool completed)
    {
        auto& s = Sdk();
        if (!s.display)
            return;
        // Copied because reset() destroys the original. The display is cleared before the hook
        // runs, so a hook that asks display() already sees no ad.
        AdDisplay info = s.display->info;
        s.display.reset();
        if (s.hooks.onEnded)
            s.hooks.onEnded(info, completed);
    }

    static void StartDisplay(ActiveDisplay display)
    {
        auto& s = Sdk();
        s.display = std::move(display);
        if (s.hooks.onStarted)
            s.hooks.onStarted(s.display->info);
    }

    // Needs a display to be set, which Advance has checked. A scripted display posts its remaining
    // events in script order; the countdown ad posts its reward, if rewarded, ahead of Closed.
    static void FinishDisplay()
    {
        auto& s = Sdk();
        // Refers into s.display, so everything that reads it must come before EndDisplay resets
        // the optional.
        ActiveDisplay& d = *s.display;
        if (d.info.scripted)
        {
            for (AdEvent e : d.rest)
                PostScripted(d.ad, e, d.error);
        }
        else
        {
            if (d.ad->format() == AdFormat::Rewarded)
                PostScripted(d.ad, AdEvent::UserEarnedReward, {});
            PostScripted(d.ad, AdEvent::Closed, {});
        }
        EndDisplay(true);
    }

    // Loads run on scaled time and the display on unscaled time, so pausing the game holds up
    // loads but not an ad on screen.
    static void Advance(float scaledDt, float unscaledDt)
    {
        auto& s = Sdk();
        // Finished loads are taken out first: delivering happens later, in the drain.
        std::vector<PendingLoad> done;
        for (auto& p : s.pending)
        {
            // A load with delay 1 and steps of 0.25 finishes on the fourth call. One with delay 0
            // finishes on the next call, even when scaledDt is 0.
            p.remaining -= scaledDt;
            if (p.remaining <= 0)
                done.push_back(p);
        }
        // Uses the same test as the loop above, so exactly the entries copied to done are removed.
        s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(),
                                       [](const PendingLoad& p) { return p.remaining <= 0; }),
                        s.pending.end());
        for (auto& p : done)
        {
            auto ad = p.ad.lock();
            if (!ad)
                continue;
            Post(ad, p.succeeds ? AdEvent::Loaded : AdEvent::FailedToLoad, p.error, {}, p.generation);
        }

        if (s.display)
        {
            s.display->info.remainingSeconds = std::max(0.0f, s.display->info.remainingSeconds - unscaledDt);
            // Without the waitingForClose test, an ad waiting at 0 seconds would post its reward
            // again on every call.
            if (s.display->info.remainingSeconds <= 0 && !s.display->info.waitingForClose)
            {
                // Scripted displays ignore the close-button setting, since their script already
                // says how they end. For the others the reward is posted now, and Closed follows
                // from CloseDisplay.
                if (s.waitForCloseButton && !s.display->info.scripted)
                {
                    s.display->info.waitingForClose = true;
                    if (s.display->ad->format() == AdFormat::Rewarded)
                        PostScripted(s.display->ad, AdEvent::UserEarnedReward, {});
                }
                else
                    FinishDisplay();
            }
        }
    }
};
} // namespace detail

// ---- AdRequest ----

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId)
{
    testDevices_.push_back(std::move(deviceId));
    return *this;
}

// Copies the device list, so the builder can be extended and built again without changing earlier
// requests.
AdRequest AdRequest::Builder::Build() const
{
    AdRequest request;
    request.testDevices_ = testDevices_;
    return request;
}

// ---- FullScreenAd ----

FullScreenAd::FullScreenAd(std::string adUnitId, AdFormat format)
    : adUnitId_(std::move(adUnitId)), format_(format)
{
}

// Calls on a destroyed or showing ad return before Record, so they leave no entry in calls(). A
// loaded ad may load again; it goes back to Loading and cannot be shown until the new result
// arrives.
void FullScreenAd::LoadAd(const AdRequest& request)
{
    if (destroyed_)
    {
        Debug::LogWarning("ads: load of destroyed " + std::string(FormatName(format_)) + " ad " + adUnitId_);
        return;
    }
    if (state_ == State::Showing)
    {
        Debug::LogWarning("ads: load of " + adUnitId_ + " ignored while it is showing");
        return;
    }
    auto& s = Sdk();
    Record(AdCall::Kind::Load, format_, adUnitId_, request.testDevices());

    PendingLoad load;
    load.ad = weak_from_this();
    // Raising the number covers a result that has already been posted and can't be taken back. If
    // load 1 is waiting in the queue when load 2 starts, Deliver sees 1 against 2 and drops it.
    // Loads still counting down are erased below.
    load.generation = ++loadGeneration_;
    load.remaining = s.defaultLoadDelay;
    // Tested before the scripts, so an offline load leaves the unit's queue untouched. It still
    // waits out the default delay before failing.
    if (!Network::IsReachable())
    {
        load.succeeds = false;
        load.error = {AdErrorCode::NetworkError, "Network error."};
    }
    else if (auto it = s.loadScripts.find(adUnitId_); it != s.loadScripts.end() && !it->second.empty())
    {
        const AdLoadScript& script = it->second.front();
        load.succeeds = script.succeeds;
        load.error = script.error;
        if (script.delaySeconds >= 0)
            load.remaining = script.delaySeconds;
        // Must follow the last use of script, which is a reference to the element removed here.
        it->second.pop_front();
    }
    // A restarted load replaces the one in flight.
    s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(),
                                   [this](const PendingLoad& p) { return p.ad.lock().get() == this; }),
                    s.pending.end());
    s.pending.push_back(std::move(load));
    state_ = State::Loading;
}

// Recorded before any check, so refused shows appear in calls() too. The ad must be owned by a
// shared_ptr, as Create arranges, or shared_from_this throws.
void FullScreenAd::Show()
{
    auto& s = Sdk();
    auto self = shared_from_this();
    Record(AdCall::Kind::Show, format_, adUnitId_);

    // The first matching reason wins: an ad that is not loaded reports ShowNotReady even while
    // another ad is on screen.
    std::optional<AdError> refusal;
    if (destroyed_)
        refusal = AdError{AdErrorCode::ShowAdReused, "The ad was destroyed."};
    else if (state_ == State::Showing)
        refusal = AdError{AdErrorCode::ShowAdReused, "The ad is already showing."};
    else if (state_ != State::Loaded)
        refusal = AdError{AdErrorCode::ShowNotReady, "The ad is not ready."};
    else if (s.display)
        refusal = AdError{AdErrorCode::ShowInternalError, "Another ad is showing."};
    if (refusal)
    {
        // kRefusal keeps Deliver from resetting the state, so an ad refused because another is on
        // screen stays loaded and can be shown afterwards. Interstitials have no failure event,
        // hence the log.
        if (format_ == AdFormat::Rewarded)
            detail::AdsBackend::Post(self, AdEvent::FailedToShow, *refusal, {}, detail::kRefusal);
        else
            Debug::LogWarning("ads: interstitial " + adUnitId_ + " not shown: " + refusal->message);
        return;
    }

    // Set now rather than when Opening is delivered, so a second Show before the next drain is
    // refused.
    state_ = State::Showing;
    auto it = s.showScripts.find(adUnitId_);
    if (it == s.showScripts.end() || it->second.empty())
    {
        detail::AdsBackend::PostScripted(self, AdEvent::Opening, {});
        ActiveDisplay d;
        d.ad = self;
        d.info = {adUnitId_, format_, false, AdsSdk::kCountdownSeconds, AdsSdk::kCountdownSeconds};
        detail::AdsBackend::StartDisplay(std::move(d));
        return;
    }

    AdShowScript script = std::move(it->second.front());
    it->second.pop_front();
    // With no events the ad stays in Showing but no display is set. Other ads can still show,
    // while this one refuses loads and shows until something like PostEvent(Closed) resets it.
    if (script.events.empty())
        return; // shown and never heard of again: the script asked for exactly that
    detail::AdsBackend::PostScripted(self, script.events.front(), script.error);
    std::vector<AdEvent> rest(script.events.begin() + 1, script.events.end());
    // RewardThenClose(3) posts Opening now and holds the reward and Closed for 3 seconds on
    // screen. With 0 seconds, or a single event, there is no display and no hook call; whatever
    // remains is posted at once, in order.
    if (script.showSeconds > 0 && !rest.empty())
    {
        ActiveDisplay d;
        d.ad = self;
        d.info = {adUnitId_, format_, true, script.showSeconds, script.showSeconds};
        d.rest = std::move(rest);
        d.error = script.error;
        detail::AdsBackend::StartDisplay(std::move(d));
        return;
    }
    for (AdEvent e : rest)
        detail::AdsBackend::PostScripted(self, e, script.error);
}

void FullScreenAd::PostEvent(AdEvent event, AdError error, Reward reward)
{
    // Passes the caller's reward as given, without consulting RewardFor. Generation 0 means even a
    // Loaded event is applied when no load is running.
    detail::AdsBackend::Post(shared_from_this(), event, std::move(error), std::move(reward), 0);
}

// The state changes before Raise, so a handler sees the new state and can, for example, call
// LoadAd from the closed event.
void FullScreenAd::Deliver(AdEvent event, const AdError& error, const Reward& reward, uint64_t generation)
{
    switch (event)
    {
    case AdEvent::Loaded:
    case AdEvent::FailedToLoad:
        // Drops a load result that was already queued when the ad was destroyed. Show events are
        // let through, so an ad destroyed on screen still reports its close.
        if (destroyed_)
            return;
        // A load replaced by a newer one, or overtaken by a show, reports nothing.
        if (generation != 0 && (generation != loadGeneration_ || state_ != State::Loading))
            return;
        state_ = event == AdEvent::Loaded ? State::Loaded : State::NotLoaded;
        break;
    case AdEvent::Opening:
        state_ = State::Showing;
        break;
    case AdEvent::FailedToShow:
    case AdEvent::Closed:
        if (generation != detail::kRefusal)
            state_ = State::NotLoaded;
        break;
    case AdEvent::UserEarnedReward:
    case AdEvent::LeavingApplication:
        break;
    }
    // The state change above stands even when the ad kind lacks the event: FailedToShow posted to
    // an interstitial resets it to NotLoaded, then logs this warning.
    if (!Raise(event, error, reward))
        Debug::LogWarning("ads: " + std::string(FormatName(format_)) + " ad " + adUnitId_ +
                          " has no such event: " + std::to_string(static_cast<int>(event)));
}

// ---- RewardedAd ----

RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormat::Rewarded) {}

RewardedAd::Ptr RewardedAd::Create(std::string adUnitId)
{
    Record(AdCall::Kind::Create, AdFormat::Rewarded, adUnitId);
    // The constructor is private, so make_shared can't reach it and the object is created with
    // new.
    return Ptr(new RewardedAd(std::move(adUnitId)));
}

bool RewardedAd::Raise(AdEvent event, const AdError& error, const Reward& reward)
{
    auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
    switch (event)
    {
    case AdEvent::Loaded:
        OnAdLoaded.Invoke(self);
        return true;
    case AdEvent::FailedToLoad:
        OnAdFailedToLoad.Invoke(self, error);
        return true;
    case AdEvent::Opening:
        OnAdOpening.Invoke(self);
        return true;
    case AdEvent::FailedToShow:
        OnAdFailedToShow.Invoke(self, error);
        return true;
    case AdEvent::UserEarnedReward:
        OnUserEarnedReward.Invoke(self, reward);
        return true;
    case AdEvent::Closed:
        OnAdClosed.Invoke(self);
        return true;
    case AdEvent::LeavingApplication:
        return false;
    }
    return false;
}

// ---- InterstitialAd ----

InterstitialAd::InterstitialAd(std::string adUnitId)
    : FullScreenAd(std::move(adUnitId), AdFormat::Interstitial)
{
}

InterstitialAd::Ptr InterstitialAd::Create(std::string adUnitId)
{
    Record(AdCall::Kind::Create, AdFormat::Interstitial, adUnitId);
    return Ptr(new InterstitialAd(std::move(adUnitId)));
}

// Repeated calls do nothing and are not recorded. The display is left alone, because it holds its
// own shared_ptr to the ad.
void InterstitialAd::Destroy()
{
    if (destroyed_)
        return;
    Record(AdCall::Kind::Destroy, AdFormat::Interstitial, adUnitId());
    destroyed_ = true;
    auto& pending = Sdk().pending;
    // Removes loads still counting down; a result already posted is stopped by the destroyed_
    // check in Deliver.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [this](const PendingLoad& p) { return p.ad.lock().get() == this; }),
                  pending.end());
}

bool InterstitialAd::Raise(AdEvent event, const AdError& error, const Reward&)
{
    auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
    switch (event)
    {
    case AdEvent::Loaded:
        OnAdLoaded.Invoke(self);
        return true;
    case AdEvent::FailedToLoad:
        OnAdFailedToLoad.Invoke(self, error);
        return true;
    case AdEvent::Opening:
        OnAdOpened.Invoke(self);
        return true;
    case AdEvent::Closed:
        OnAdClosed.Invoke(self);
        return true;
    case AdEvent::LeavingApplication:
        OnAdLeavingApplication.Invoke(self);
        return true;
    // Returning false makes Deliver log the event as one this kind of ad doesn't have.
    case AdEvent::FailedToShow:
    case AdEvent::UserEarnedReward:
        return false;
    }
    return false;
}

// ---- BannerView ----

BannerView::BannerView(std::string adUnitId) : adUnitId_(std::move(adUnitId))
{
    Record(AdCall::Kind::Create, AdFormat::Banner, adUnitId_);
}

void BannerView::Show()
{
    if (destroyed_)
        return;
    Record(AdCall::Kind::Show, AdFormat::Banner, adUnitId_);
    visible_ = true;
}

void BannerView::Hide()
{
    if (destroyed_)
        return;
    Record(AdCall::Kind::Hide, AdFormat::Banner, adUnitId_);
    visible_ = false;
}

void BannerView::Destroy()
{
    // Show, Hide and Destroy all stop at this flag, so a destroyed banner can't become visible
    // again or add to the call log.
    if (destroyed_)
        return;
    Record(AdCall::Kind::Destroy, AdFormat::Banner, adUnitId_);
    visible_ = false;
    destroyed_ = true;
}

// ---- scripts ----

AdLoadScript AdLoadScript::Success(float delaySeconds)
{
    AdLoadScript s;
    s.delaySeconds = delaySeconds;
    return s;
}

AdLoadScript AdLoadScript::Failure(AdError error, float delaySeconds)
{
    AdLoadScript s;
    s.succeeds = false;
    s.error = std::move(error);
    s.delaySeconds = delaySeconds;
    return s;
}

namespace
{
AdShowScript MakeShow(std::vector<AdEvent> events, float showSeconds)
{
    AdShowScript s;
    s.events = std::move(events);
    s.showSeconds = showSeconds;
    return s;
}
} // namespace

AdShowScript AdShowScript::RewardThenClose(float showSeconds)
{
    return MakeShow({AdEvent::Opening, AdEvent::UserEarnedReward, AdEvent::Closed}, showSeconds);
}

// Covers a reward that arrives late: when its handler runs, Closed has already put the ad back to
// NotLoaded.
AdShowScript AdShowScript::CloseThenReward(float showSeconds)
{
    return MakeShow({AdEvent::Opening, AdEvent::Closed, AdEvent::UserEarnedReward}, showSeconds);
}

AdShowScript AdShowScript::CloseWithoutReward(float showSeconds)
{
    return MakeShow({AdEvent::Opening, AdEvent::Closed}, showSeconds);
}

AdShowScript AdShowScript::FailToShow(AdError error)
{
    // A single event and 0 seconds, so no ad appears on screen and the hooks stay silent.
    AdShowScript s = MakeShow({AdEvent::FailedToShow}, 0);
    s.error = std::move(error);
    return s;
}

AdShowScript AdShowScript::LeaveApplicationThenClose(float showSeconds)
{
    return MakeShow({AdEvent::Opening, AdEvent::LeavingApplication, AdEvent::Closed}, showSeconds);
}

// ---- AdsSdk ----

void AdsSdk::SetDefaultLoadDelay(float seconds)
{
    // Negative input becomes 0, which finishes loads on the next Advance.
    Sdk().defaultLoadDelay = std::max(0.0f, seconds);
}

float AdsSdk::defaultLoadDelay()
{
    return Sdk().defaultLoadDelay;
}

// Appends behind scripts still waiting, so calling it twice queues both sets in order.
void AdsSdk::ScriptLoads(const std::string& adUnitId, std::vector<AdLoadScript> loads)
{
    auto& queue = Sdk().loadScripts[adUnitId];
    for (auto& l : loads)
        queue.push_back(std::move(l));
}

void AdsSdk::ScriptShows(const std::string& adUnitId, std::vector<AdShowScript> shows)
{
    auto& queue = Sdk().showScripts[adUnitId];
    for (auto& s : shows)
        queue.push_back(std::move(s));
}

void AdsSdk::SetReward(const std::string& adUnitId, Reward reward)
{
    Sdk().rewards[adUnitId] = std::move(reward);
}

Reward AdsSdk::RewardFor(const std::string& adUnitId)
{
    auto& rewards = Sdk().rewards;
    auto it = rewards.find(adUnitId);
    return it != rewards.end() ? it->second : Reward{"reward", 1};
}

// Returns a copy; call it again to see the countdown move.
std::optional<AdDisplay> AdsSdk::display()
{
    const auto& d = Sdk().display;
    if (!d)
        return std::nullopt;
    return d->info;
}

void AdsSdk::CloseDisplay()
{
    auto& s = Sdk();
    if (!s.display)
        return;
    // Read before EndDisplay clears the display. True means the countdown had run out, with any
    // reward already posted, so the hook reports completion; an early close gives false.
    const bool completed = s.display->info.waitingForClose;
    detail::AdsBackend::PostScripted(s.display->ad, AdEvent::Closed, {});
    detail::AdsBackend::EndDisplay(completed);
}

// Read when the countdown runs out, so it can still change for an ad on screen. Turning it off
// does not release an ad that is already waiting; that one needs CloseDisplay.
void AdsSdk::SetWaitForCloseButton(bool wait) { Sdk().waitForCloseButton = wait; }

void AdsSdk::SetDisplayHooks(AdDisplayHooks hooks)
{
    Sdk().hooks = std::move(hooks);
}

// Refers to the live log, so its contents change with later SDK calls and with ClearCalls.
const std::vector<AdCall>& AdsSdk::calls()
{
    return Sdk().calls;
}

void AdsSdk::ClearCalls()
{
    Sdk().calls.clear();
}

namespace detail
{
// Drops the display without calling onEnded, along with hooks, scripts, rewards and pending loads.
// Existing ad objects keep their own state, and events already posted stay in the main-thread
// queue.
void ResetAds()
{
    Sdk() = AdsState{};
}

void AdvanceAds(float scaledDt, float unscaledDt)
{
    AdsBackend::Advance(scaledDt, unscaledDt);
}
} // namespace detail
} // namespace engine::host
