#pragma once
// The mobile ads SDK, stood in for: rewarded and interstitial ad objects made per ad-unit id, with
// the SDK's events and operations (load with an ad request, is-loaded, show, destroy), and a banner
// view that never serves anything.
//
// Events. The real SDK raises its events on threads of its own; here every event is posted to the
// main-thread queue and its handlers run when Host::Poll drains it, never inside LoadAd or Show.
// An ad's state changes as its event is delivered (IsLoaded() turns true just before OnAdLoaded
// runs). Handlers receive the ad that raised the event.
//
// Outcomes. A load takes a delay of game time (scaled: it stands still at time scale 0) and then
// succeeds, unless the unit has a load script or the network is NotReachable (error 2). A show
// follows the unit's show script when one is queued; otherwise the stand-in puts a full-screen ad
// on screen (display()) that counts 5 s of unscaled time down, then earns the reward (rewarded
// ads) and closes. The UI draws that ad through display() and the hooks, and its close button
// calls CloseDisplay().
//
// Everything here is main thread only, except FullScreenAd::PostEvent.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine::host
{
enum class AdFormat
{
    Rewarded,
    Interstitial,
    Banner,
};

// The SDK's error codes: loads use the first four, shows the ones below them.
namespace AdErrorCode
{
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;

inline constexpr int ShowInternalError = 0;
inline constexpr int ShowAdReused = 1;
inline constexpr int ShowNotReady = 2;
inline constexpr int ShowAppNotForeground = 3;
} // namespace AdErrorCode

struct AdError
{
    int code = AdErrorCode::InternalError;
    std::string message;

    bool operator==(const AdError&) const = default;
};

struct Reward
{
    std::string type;
    double amount = 0;

    bool operator==(const Reward&) const = default;
};

class AdRequest
{
public:
    static constexpr const char* TestDeviceSimulator = "SIMULATOR";

    class Builder
    {
    public:
        Builder& AddTestDevice(std::string deviceId);
        AdRequest Build() const;

    private:
        std::vector<std::string> testDevices_;
    };

    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    std::vector<std::string> testDevices_;
};

enum class AdEvent
{
    Loaded,
    FailedToLoad,
    Opening,          // OnAdOpening of a rewarded ad, OnAdOpened of an interstitial
    FailedToShow,     // rewarded only
    UserEarnedReward, // rewarded only
    Closed,
    LeavingApplication, // interstitial only
};

namespace detail
{
struct AdsBackend;
}

// What rewarded and interstitial ads share: the load and show life cycle.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd>
{
public:
    enum class State
    {
        NotLoaded, // new, failed, or shown and closed: a load may start
        Loading,
        Loaded,
        Showing,
    };

    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    AdFormat format() const { return format_; }
    State state() const { return state_; }

    // Starts a load; while one runs, a new call restarts it. Ignored while showing.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Shows a loaded ad. A rewarded ad that is not loaded, or another ad on screen, gets
    // FailedToShow; an interstitial then only logs.
    void Show();

    // Raises an event as the SDK would from one of its threads: any thread; the handlers run at the
    // next drain, which applies the event's state change too.
    void PostEvent(AdEvent event, AdError error = {}, Reward reward = {});

protected:
    FullScreenAd(std::string adUnitId, AdFormat format);
    // Calls the handlers of the event; false when this kind of ad has no such event.
    virtual bool Raise(AdEvent event, const AdError& error, const Reward& reward) = 0;

    bool destroyed_ = false;

private:
    friend struct detail::AdsBackend;

    // Main thread. generation 0: an event applied as it comes; otherwise the load it finishes,
    // dropped when a newer load replaced it (or a refused show, which changes no state).
    void Deliver(AdEvent event, const AdError& error, const Reward& reward, uint64_t generation);

    std::string adUnitId_;
    AdFormat format_;
    State state_ = State::NotLoaded;
    uint64_t loadGeneration_ = 0;
};

class RewardedAd final : public FullScreenAd
{
public:
    using Ptr = std::shared_ptr<RewardedAd>;
    static Ptr Create(std::string adUnitId);

    Event<Ptr> OnAdLoaded;
    Event<Ptr, AdError> OnAdFailedToLoad;
    Event<Ptr> OnAdOpening;
    Event<Ptr, AdError> OnAdFailedToShow;
    Event<Ptr, Reward> OnUserEarnedReward;
    Event<Ptr> OnAdClosed;

private:
    explicit RewardedAd(std::string adUnitId);
    bool Raise(AdEvent event, const AdError& error, const Reward& reward) override;
};

class InterstitialAd final : public FullScreenAd
{
public:
    using Ptr = std::shared_ptr<InterstitialAd>;
    static Ptr Create(std::string adUnitId);

    Event<Ptr> OnAdLoaded;
    Event<Ptr, AdError> OnAdFailedToLoad;
    Event<Ptr> OnAdOpened;
    Event<Ptr> OnAdClosed;
    Event<Ptr> OnAdLeavingApplication;

    // No more loads or shows. An ad already on screen stays there and still reports its close, as a
    // full-screen ad outlives the object that opened it.
    void Destroy();
    bool destroyed() const { return destroyed_; }

private:
    explicit InterstitialAd(std::string adUnitId);
    bool Raise(AdEvent event, const AdError& error, const Reward& reward) override;
};

// A banner slot. The stand-in never fills one: it only tracks visibility.
class BannerView
{
public:
    explicit BannerView(std::string adUnitId);
    const std::string& adUnitId() const { return adUnitId_; }
    void Show();
    void Hide();
    void Destroy();
    bool visible() const { return visible_; }
    bool destroyed() const { return destroyed_; }

private:
    std::string adUnitId_;
    bool visible_ = false;
    bool destroyed_ = false;
};

// How the next load of an ad unit ends.
struct AdLoadScript
{
    bool succeeds = true;
    AdError error{AdErrorCode::NoFill, "No fill."};
    float delaySeconds = -1; // below 0: the default delay

    static AdLoadScript Success(float delaySeconds = -1);
    static AdLoadScript Failure(AdError error = {AdErrorCode::NoFill, "No fill."}, float delaySeconds = -1);
};

// What the next show of an ad unit raises: the first event at Show(), the rest showSeconds of
// unscaled time later (at once when 0). Closed or FailedToShow ends the show.
struct AdShowScript
{
    std::vector<AdEvent> events;
    AdError error{AdErrorCode::ShowInternalError, "Failed to show."}; // for FailedToShow
    float showSeconds = 0;

    static AdShowScript RewardThenClose(float showSeconds = 0);
    static AdShowScript CloseThenReward(float showSeconds = 0);
    static AdShowScript CloseWithoutReward(float showSeconds = 0);
    static AdShowScript FailToShow(AdError error = {AdErrorCode::ShowInternalError, "Failed to show."});
    static AdShowScript LeaveApplicationThenClose(float showSeconds = 0);
};

// The full-screen stand-in ad on screen.
struct AdDisplay
{
    std::string adUnitId;
    AdFormat format = AdFormat::Rewarded;
    bool scripted = false;      // a show script with showSeconds > 0, rather than the countdown
    float durationSeconds = 0;  // unscaled
    float remainingSeconds = 0; // counts down to 0
    // The countdown ran out and the ad waits for its close button (see SetWaitForCloseButton).
    bool waitingForClose = false;
};

struct AdDisplayHooks
{
    std::function<void(const AdDisplay&)> onStarted;
    // completed: the countdown ran out (a rewarded ad earned its reward); false: closed early.
    std::function<void(const AdDisplay&, bool completed)> onEnded;
};

// One call the game made on the SDK, for tests.
struct AdCall
{
    enum class Kind
    {
        Create,
        Load,
        Show,
        Hide,
        Destroy,
    };
    Kind kind = Kind::Create;
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    std::vector<std::string> testDevices; // Load

    bool operator==(const AdCall&) const = default;
};

class AdsSdk
{
public:
    static constexpr float kDefaultLoadDelaySeconds = 1.0f;
    static constexpr float kCountdownSeconds = 5.0f;

    static void SetDefaultLoadDelay(float seconds);
    static float defaultLoadDelay();

    // Queue outcomes for the unit's next loads / shows, one consumed per LoadAd / Show, whichever ad
    // object of the unit makes it. Loads while offline consume nothing.
    static void ScriptLoads(const std::string& adUnitId, std::vector<AdLoadScript> loads);
    static void ScriptShows(const std::string& adUnitId, std::vector<AdShowScript> shows);

    // The reward a rewarded ad of the unit earns; default {"reward", 1}.
    static void SetReward(const std::string& adUnitId, Reward reward);
    static Reward RewardFor(const std::string& adUnitId);

    static std::optional<AdDisplay> display();
    // The close button: the ad on screen closes at once (Closed, no reward; a script's remaining
    // events are dropped). Once the countdown has run out the ad has closed by itself.
    static void CloseDisplay();
    static void SetDisplayHooks(AdDisplayHooks hooks);
    // In a window the stand-in ad is drawn with a close button: when its countdown runs out it earns
    // the reward and stays until CloseDisplay(), instead of closing by itself.
    static void SetWaitForCloseButton(bool wait);

    static const std::vector<AdCall>& calls();
    static void ClearCalls();
};
} // namespace engine::host
