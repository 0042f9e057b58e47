/*
 * Drives the game's ads from preloading to the answer given to the requester. A reload loop keeps
 * asking the back end for units that are not ready, and the show methods pick a ready one and hand
 * it over. A rewarded request waits in a single slot until a named message answers or discards it.
 * The same messages raise and lower the full-screen flag, which keeps OnResume from opening an
 * interstitial over another ad. The unit lists must be filled and InitAds called before anything
 * can load.
 */
#include "platform/ads/PluginManager.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/host/Network.h"
#include "engine/store/Prefs.h"
#include "platform/ads/AdmobAdsBridge.h"
#include "platform/host/InternalSDK.h"

namespace
{
// Invoke and CancelInvoke must be given the same name, or a running timer would not be found and
// cancelled.
const char* const kDelayCloseFullAds = "_DelayCloseFullAds";
// Starting point of the eCPM search. It lies below zero so that a ready ad reporting 0 still beats
// having none; a value of -10 or less is never chosen.
constexpr int64_t kNoValue = -10;
constexpr float kReloadPassSeconds = 3.0f;
constexpr float kReloadLoadSeconds = 5.0f;
constexpr float kFullAdsCloseSeconds = 1.0f;
} // namespace

PluginManager* PluginManager::Instance()
{
    // Awake, run by AddComponent, is what sets m_instance, so the return below depends on it
    // having finished.
    if (!m_instance)
        engine::GameObject::Create(kObjectName)->AddComponent<PluginManager>();
    return m_instance.get();
}

void PluginManager::Awake()
{
    if (m_instance && m_instance.get() != this)
    {
        // Out of the frame at once, freed at its end (not inside the activation that woke it).
        duplicate_ = true;
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    gameObject()->name = kObjectName;
    m_instance = this;
    engine::DontDestroyOnLoad(gameObject());
    nativeDebug_ = InternalSDK::IsNativeDebug();
    // Stores the Unix time at start-up, not the current time. With the clock at 1700000100 and
    // 100.7 s of uptime, the cast drops the fraction and 1700000000 is kept; UnixTimeFrom1970 adds
    // the uptime back. This device-clock value serves until a world-time answer replaces it.
    _unixTimeFrom1970 =
        engine::Clock::NowSeconds() - static_cast<int64_t>(engine::Time::realtimeSinceStartup());
}

void PluginManager::Start()
{
    // The duplicate is freed only at the end of the frame, so it must not start a second reload
    // loop or time request here.
    if (duplicate_)
        return;
    StartCoroutine(ReloadLoop());
    StartCoroutine(RequestWorldTime());
}

// ---- set-up ----

void PluginManager::InitAds()
{
    _adsBridge = AdmobAdsBridge::Create();
}

void PluginManager::PreloadAllAds()
{
    if (!_adsBridge)
    {
        engine::Debug::LogWarning("PluginManager: PreloadAllAds before InitAds; nothing loaded");
        return;
    }
    for (const std::string& id : videoIDS)
        _adsBridge->LoadVideoAd(id);
    // The removed-ads setting holds back banners alone; videos and interstitials are loaded either
    // way.
    if (!IsRemovedAds())
        for (const std::string& id : bannerIDS)
            _adsBridge->LoadBannerAd(id);
    for (const std::string& id : interstitialIDS)
        _adsBridge->LoadInterstitialAd(id);
}

void PluginManager::PreloadAd(AdsType type, const std::string& placementId)
{
    if (!_adsBridge)
        return;
    switch (type)
    {
    case AdsType::BANNER:
        _adsBridge->LoadBannerAd(placementId);
        break;
    case AdsType::INTERSTITIAL:
        _adsBridge->LoadInterstitialAd(placementId);
        break;
    case AdsType::VIDEO:
        _adsBridge->LoadVideoAd(placementId);
        break;
    }
}

bool PluginManager::IsRemovedAds() const
{
    return engine::Prefs::GetInt(KEY_REMOVED_ADS, 0) == 1;
}

void PluginManager::SetIsRemovedAds(bool removed)
{
    engine::Prefs::SetInt(KEY_REMOVED_ADS, removed ? 1 : 0);
    engine::Prefs::Save();
    if (removed && _adsBridge)
        _adsBridge->RemoveAllBanners();
}

bool PluginManager::netAvailable() const
{
    return engine::host::Network::IsReachable();
}

bool PluginManager::isWifi() const
{
    return engine::host::Network::internetReachability() ==
           engine::host::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// The loop's waits are game time: it stands still while the game is paused at time scale 0.
engine::Routine PluginManager::ReloadLoop()
{
    for (;;)
    {
        co_await engine::Seconds(kReloadPassSeconds);
        if (!netAvailable())
            continue;
        // By index: the lists may be replaced while a pass waits.
        for (size_t i = 0; i < videoIDS.size(); ++i)
        {
            std::string id = videoIDS[i];
            if (_adsBridge && !_adsBridge->VideoIsReady(id))
            {
                _adsBridge->LoadVideoAd(id);
                // Only a load just started costs this wait, which spaces the requests out. With
                // two videos and one interstitial not ready, a round takes 3 + 5 + 5 + 5 = 18 s.
                co_await engine::Seconds(kReloadLoadSeconds);
            }
        }
        // Asked again because the video half may have waited many seconds since the first check.
        if (!netAvailable())
            continue;
        for (size_t i = 0; i < interstitialIDS.size(); ++i)
        {
            std::string id = interstitialIDS[i];
            if (_adsBridge && !_adsBridge->InterstitialIsReady(id))
            {
                _adsBridge->LoadInterstitialAd(id);
                co_await engine::Seconds(kReloadLoadSeconds);
            }
        }
    }
}

// ---- choosing and showing ----

std::optional<std::string> PluginManager::ChooseReadyVideo() const
{
    if (!_adsBridge)
        return std::nullopt;
    // The strict comparison below keeps the earlier unit on a tie: ready values 5, 9, 9 choose the
    // second, so list order decides between equals.
    int64_t best = kNoValue;
    std::optional<std::string> chosen;
    for (const std::string& id : videoIDS)
        if (_adsBridge->VideoIsReady(id))
            if (int64_t value = _adsBridge->VideoECPM(id); value > best)
            {
                best = value;
                chosen = id;
            }
    return chosen;
}

std::optional<std::string> PluginManager::ChooseReadyInterstitial() const
{
    if (!_adsBridge)
        return std::nullopt;
    int64_t best = kNoValue;
    std::optional<std::string> chosen;
    for (const std::string& id : interstitialIDS)
        if (_adsBridge->InterstitialIsReady(id))
            if (int64_t value = _adsBridge->InterstitialECPM(id); value > best)
            {
                best = value;
                chosen = id;
            }
    return chosen;
}

void PluginManager::ShowVideoOrInterstitial(RewardedCallback callBack)
{
    ShowVideoOrInterstitial(nullptr, std::move(callBack));
}

void PluginManager::ShowVideoOrInterstitial(engine::Object* owner, RewardedCallback callBack)
{
    // Tested before ShowVideo gets to look at the debug flag, so a debug host that is offline is
    // told (false, false) too. Returning here also leaves an earlier pending request in its slot.
    if (!netAvailable())
    {
        if (callBack)
            callBack(false, false);
        return;
    }
    // The answer can come much later, when the manager may be gone. The Ref then tests as null and
    // the fallback is skipped, where a captured `this` would dangle.
    engine::Ref<PluginManager> self(this);
    ShowVideo(owner,
              [self, callBack = std::move(callBack)](bool rewarded)
              {
                  if (!callBack)
                      return;
                  if (rewarded)
                  {
                      callBack(true, true);
                      return;
                  }
                  // Reached only when ShowVideo found nothing to show and answered false at once.
                  // A video closed without a reward clears the slot instead, so it never leads to
                  // an interstitial.
                  bool shown = self ? self->ShowInterstitial() : false;
                  callBack(shown, false);
              });
}

void PluginManager::ShowVideo(VideoCallback callBack)
{
    // The cast selects the owner overload by type; the other two-argument overload takes a
    // placement string.
    ShowVideo(static_cast<engine::Object*>(nullptr), std::move(callBack));
}

void PluginManager::ShowVideo(engine::Object* owner, VideoCallback callBack)
{
    // One request at a time: one still waiting for its reward is replaced, never answered.
    _onRewardsCallback = PendingReward{std::move(callBack), engine::Ref<engine::Object>(owner), owner != nullptr};
    // The simulated reward takes the same route as a real one, so the request must already be in
    // the slot. The callback has run by the time this returns.
    if (NativeDebug())
    {
        OnVideoRewards("id");
        return;
    }
    std::optional<std::string> chosen = ChooseReadyVideo();
    // A chosen unit implies a back end, since ChooseReadyVideo returns nothing without one; that
    // is why the pointer is not tested again.
    if (netAvailable() && chosen)
    {
        _adsBridge->ShowVideoAd(*chosen);
        return;
    }
    AnswerPending(false);
}

void PluginManager::ShowVideo(const std::string& placementId, VideoCallback callBack)
{
    _onRewardsCallback = PendingReward{std::move(callBack), {}, false};
    if (NativeDebug())
    {
        OnVideoRewards("id");
        return;
    }
    if (netAvailable() && _adsBridge && _adsBridge->VideoIsReady(placementId))
    {
        _adsBridge->ShowVideoAd(placementId);
        return;
    }
    AnswerPending(false);
}

void PluginManager::AnswerPending(bool rewarded)
{
    // A reward reported twice finds the slot empty the second time, so a request is answered at
    // most once.
    if (!_onRewardsCallback)
        return;
    // Taken out before the call, so a request made from inside the callback stays pending.
    PendingReward pending = std::move(*_onRewardsCallback);
    _onRewardsCallback.reset();
    // `owned` tells a request made without an owner from one whose owner was destroyed; the Ref
    // tests as null in both cases, and only the second is dropped.
    if (pending.owned && !pending.owner)
    {
        engine::Debug::Log("PluginManager: rewarded answer dropped, its requester is gone");
        return;
    }
    if (pending.callback)
        pending.callback(rewarded);
}

bool PluginManager::ShowInterstitial()
{
    // Comes before the network test, so a debug host reports success even offline, with nothing
    // shown.
    if (NativeDebug())
        return true;
    if (!netAvailable())
        return false;
    std::optional<std::string> chosen = ChooseReadyInterstitial();
    if (!chosen)
        return false;
    _adsBridge->ShowInterstitialAd(*chosen);
    return true;
}

// Has no debug shortcut, unlike the overload without a unit: a debug host really asks the back end
// here.
bool PluginManager::ShowInterstitial(const std::string& placementId)
{
    if (!netAvailable() || !_adsBridge || !_adsBridge->InterstitialIsReady(placementId))
        return false;
    _adsBridge->ShowInterstitialAd(placementId);
    return true;
}

void PluginManager::ShowBanner()
{
    if (NativeDebug() || !_adsBridge)
        return;
    // Takes the first ready banner in list order; eCPM plays no part.
    for (const std::string& id : bannerIDS)
        if (_adsBridge->BannerIsReady(id))
        {
            _adsBridge->ShowBannerAd(id);
            return;
        }
}

void PluginManager::RemoveBanner()
{
    if (NativeDebug() || !_adsBridge)
        return;
    _adsBridge->RemoveAllBanners();
}

void PluginManager::RemoveBanner(const std::string& placementId)
{
    if (NativeDebug() || !_adsBridge)
        return;
    _adsBridge->RemoveBannerAd(placementId);
}

void PluginManager::OnResume()
{
    // Returning from a full-screen ad can itself resume the game. Either flag stops a second ad,
    // and the manager's own stays up for a second after the close to cover a late resume.
    bool backEndFull = _adsBridge && _adsBridge->IsShowFullAds();
    if (!backEndFull && !_isShowFullAds)
        ShowInterstitial();
}

// ---- reports from the back end ----

void PluginManager::SendMessage(const std::string& methodName, const std::string& argument)
{
    if (methodName == "OnVideoWillShow")
        OnVideoWillShow();
    else if (methodName == "OnVideoRewards")
        OnVideoRewards(argument);
    else if (methodName == "OnVideoClosed")
        OnVideoClosed();
    else if (methodName == "OnInterstitialWillShow")
        OnInterstitialWillShow();
    else if (methodName == "OnInterstitialClosed")
        OnInterstitialClosed();
    else if (methodName == "OnBannerClicked")
        OnBannerClicked(argument);
    else
        engine::Debug::LogError("PluginManager: SendMessage " + methodName + " has no receiver");
}

void PluginManager::OnVideoWillShow()
{
    _isShowFullAds = true;
}

void PluginManager::OnVideoRewards(const std::string& /*id*/)
{
    // The unit is not compared, as only one request can be pending. The full-screen flag stays up
    // until the close is reported.
    AnswerPending(true);
}

void PluginManager::OnVideoClosed()
{
    // After a reward the slot is normally empty already. Otherwise the request is discarded
    // unanswered, so a reward has to be reported before the close to count.
    _onRewardsCallback.reset();
    DelayCloseFullAds();
}

void PluginManager::OnInterstitialWillShow()
{
    _isShowFullAds = true;
}

void PluginManager::OnInterstitialClosed()
{
    DelayCloseFullAds();
}

// Empty on purpose of dispatch: with a receiver present, SendMessage does not log the name as an
// error.
void PluginManager::OnBannerClicked(const std::string& /*id*/) {}

void PluginManager::DelayCloseFullAds()
{
    // Restarts the delay so that one timer runs at a time: closes at 0 s and 0.6 s lower the flag
    // at 1.6 s, not at 1.0 s.
    CancelInvoke(kDelayCloseFullAds);
    Invoke(kDelayCloseFullAds, [this] { _isShowFullAds = false; }, kFullAdsCloseSeconds);
}
