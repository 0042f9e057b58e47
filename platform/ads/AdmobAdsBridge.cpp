/*
 * Keeps one ad object per unit id for rewarded videos and another set for interstitials, and turns
 * their SDK events into messages for PluginManager. Loading creates the ad, attaches its
 * listeners, sends the request and stores it in a map; showing and the ready checks read that map.
 * An ad that fails to load or is closed is dropped from the map, so each showing needs a fresh
 * load. Listeners reach the handlers through OnMainThread with a weak pointer, so the maps and the
 * full-screen flag change on the main thread only, and events after the bridge's end are ignored.
 */
#include "platform/ads/AdmobAdsBridge.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/host/Host.h"
#include "engine/host/MainThreadQueue.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"

namespace
{
// True on Android alone. Elsewhere interstitials are not loaded, and the full-screen and banner
// checks answer false.
bool OnPhone()
{
    return engine::Application::platform() == engine::RuntimePlatform::Android;
}

// The SDK may raise its events on a thread of its own; the ad maps and the manager are main-thread
// state, so a handler reached anywhere else runs at the next drain of the main-thread queue.
template <class Fn> void OnMainThread(const std::weak_ptr<AdmobAdsBridge>& weak, Fn fn)
{
    // On the main thread the handler runs at once, inside the SDK's event; from another thread it
    // runs later. In both cases the weak pointer is locked just before the call, which keeps the
    // bridge alive while the handler runs.
    if (engine::host::Host::IsMainThread())
    {
        if (auto bridge = weak.lock())
            fn(*bridge);
        return;
    }
    // The posted closure owns fn, and with it the captured ad pointer, so the ad lives at least
    // until the queue is drained.
    engine::host::MainThreadQueue::Post(
        [weak, fn = std::move(fn)]
        {
            if (auto bridge = weak.lock())
                fn(*bridge);
        });
}
} // namespace

// The bridge must be owned by a shared_ptr: the load methods call weak_from_this, which would
// otherwise give an empty pointer, and every event would be dropped.
std::shared_ptr<AdmobAdsBridge> AdmobAdsBridge::Create()
{
    return std::shared_ptr<AdmobAdsBridge>(new AdmobAdsBridge());
}

engine::host::AdRequest AdmobAdsBridge::BuildRequest() const
{
    engine::host::AdRequest::Builder builder;
    builder.AddTestDevice(engine::host::AdRequest::TestDeviceSimulator);
    // The settings are read for each request, so a changed device list applies from the next load.
    for (const std::string& device : PlatformSettings::Current().ads.testDevices)
        builder.AddTestDevice(device);
    return builder.Build();
}

// With no manager present the message is dropped, not kept for later.
void AdmobAdsBridge::SendToManager(const char* message, const std::string& argument)
{
    if (PluginManager* manager = PluginManager::Instance())
        manager->SendMessage(message, argument);
}

// ---- full-screen flag and banners ----

bool AdmobAdsBridge::IsShowFullAds()
{
    return OnPhone() && _isShowFullAd;
}

void AdmobAdsBridge::LoadBannerAd(const std::string& /*id*/) {}

void AdmobAdsBridge::ShowBannerAd(const std::string& /*id*/)
{
    if (_banner)
        _banner->Show();
}

// Only hides the banner, so ShowBannerAd can bring the same one back; RemoveAllBanners is what
// destroys it.
void AdmobAdsBridge::RemoveBannerAd(const std::string& /*id*/)
{
    if (_banner)
        _banner->Hide();
}

void AdmobAdsBridge::RemoveAllBanners()
{
    if (_banner)
    {
        _banner->Destroy();
        _banner.reset();
    }
}

bool AdmobAdsBridge::BannerIsReady(const std::string& /*id*/)
{
    return OnPhone();
}

// ---- rewarded videos ----

void AdmobAdsBridge::LoadVideoAd(const std::string& id)
{
    if (auto it = _videoKV.find(id); it != _videoKV.end() && it->second)
        return; // loading or loaded: one request per unit
    RewardedAd::Ptr ad = RewardedAd::Create(id);
    // The bridge owns the ad through the map and the ad owns its listeners, so a strong pointer
    // here would close a cycle and neither would be freed. For the same reason the listeners use
    // the ad passed to them and do not capture it.
    std::weak_ptr<AdmobAdsBridge> weak = weak_from_this();
    ad->OnAdLoaded.Add([weak](RewardedAd::Ptr a)
                       { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleRewardedAdLoaded(a); }); });
    ad->OnAdFailedToLoad.Add(
        [weak](RewardedAd::Ptr a, engine::host::AdError)
        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleRewardedAdFailedToLoad(a); }); });
    ad->OnAdOpening.Add([weak](RewardedAd::Ptr a)
                        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleRewardedAdOpening(a); }); });
    ad->OnAdFailedToShow.Add(
        [weak](RewardedAd::Ptr a, engine::host::AdError)
        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleRewardedAdFailedToShow(a); }); });
    ad->OnUserEarnedReward.Add(
        [weak](RewardedAd::Ptr a, engine::host::Reward)
        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleUserEarnedReward(a); }); });
    ad->OnAdClosed.Add([weak](RewardedAd::Ptr a)
                       { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleRewardedAdClosed(a); }); });
    // Requested only after all listeners are attached, so no result can arrive unheard.
    ad->LoadAd(BuildRequest());
    _videoKV[id] = std::move(ad);
}

void AdmobAdsBridge::ShowVideoAd(const std::string& id)
{
    // An unknown or unfinished ad is passed over without any message to the manager, so callers
    // that need to know ask VideoIsReady first.
    if (auto it = _videoKV.find(id); it != _videoKV.end() && it->second && it->second->IsLoaded())
        it->second->Show();
}

bool AdmobAdsBridge::VideoIsReady(const std::string& id)
{
    auto it = _videoKV.find(id);
    return it != _videoKV.end() && it->second && it->second->IsLoaded();
}

int64_t AdmobAdsBridge::VideoECPM(const std::string& /*id*/)
{
    return 0;
}

AdmobAdsBridge::RewardedAd::Ptr AdmobAdsBridge::VideoAd(const std::string& id) const
{
    // Uses find, so asking for an unknown id adds no empty entry to the map.
    auto it = _videoKV.find(id);
    return it != _videoKV.end() ? it->second : nullptr;
}

// Searches by pointer because the events carry the ad and not its unit id. A late event from an ad
// already replaced under the same id matches nothing and leaves the new one in place.
void AdmobAdsBridge::RemoveVideo(const RewardedAd::Ptr& ad)
{
    if (!ad)
        return;
    for (auto it = _videoKV.begin(); it != _videoKV.end(); ++it)
        if (it->second == ad)
        {
            _videoKV.erase(it);
            return;
        }
}

void AdmobAdsBridge::HandleRewardedAdLoaded(const RewardedAd::Ptr& /*ad*/) {}

void AdmobAdsBridge::HandleRewardedAdFailedToLoad(const RewardedAd::Ptr& ad)
{
    // The entry would otherwise make LoadVideoAd return early for this id.
    RemoveVideo(ad);
}

void AdmobAdsBridge::HandleRewardedAdOpening(const RewardedAd::Ptr& /*ad*/)
{
    _isShowFullAd = true;
    SendToManager("OnVideoWillShow");
}

void AdmobAdsBridge::HandleRewardedAdFailedToShow(const RewardedAd::Ptr& ad)
{
    RemoveVideo(ad);
    // A failed showing is reported with the same message as a normal close, so the manager sees
    // the attempt end either way.
    SendToManager("OnVideoClosed");
}

// The ad stays in the map here; the close event removes it.
void AdmobAdsBridge::HandleUserEarnedReward(const RewardedAd::Ptr& /*ad*/)
{
    SendToManager("OnVideoRewards", "id");
}

void AdmobAdsBridge::HandleRewardedAdClosed(const RewardedAd::Ptr& ad)
{
    _isShowFullAd = false;
    // Removed before the manager is told, so a LoadVideoAd call made in response is not turned
    // away by the finished ad.
    RemoveVideo(ad);
    SendToManager("OnVideoClosed");
}

// ---- interstitials ----

void AdmobAdsBridge::LoadInterstitialAd(const std::string& id)
{
    // Off Android no entry is ever made, so InterstitialIsReady stays false there.
    if (!OnPhone())
        return;
    if (auto it = _interstitialKV.find(id); it != _interstitialKV.end() && it->second)
        return;
    InterstitialAd::Ptr ad = InterstitialAd::Create(id);
    std::weak_ptr<AdmobAdsBridge> weak = weak_from_this();
    ad->OnAdLoaded.Add([weak](InterstitialAd::Ptr a)
                       { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleOnAdLoaded(a); }); });
    ad->OnAdFailedToLoad.Add(
        [weak](InterstitialAd::Ptr a, engine::host::AdError)
        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleOnAdFailedToLoad(a); }); });
    ad->OnAdOpened.Add([weak](InterstitialAd::Ptr a)
                       { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleOnAdOpened(a); }); });
    ad->OnAdClosed.Add([weak](InterstitialAd::Ptr a)
                       { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleOnAdClosed(a); }); });
    ad->OnAdLeavingApplication.Add(
        [weak](InterstitialAd::Ptr a)
        { OnMainThread(weak, [a](AdmobAdsBridge& b) { b.HandleOnAdLeavingApplication(a); }); });
    // As with videos, the listeners must be attached before the request goes out.
    ad->LoadAd(BuildRequest());
    _interstitialKV[id] = std::move(ad);
}

void AdmobAdsBridge::ShowInterstitialAd(const std::string& id)
{
    if (auto it = _interstitialKV.find(id); it != _interstitialKV.end() && it->second && it->second->IsLoaded())
        it->second->Show();
}

bool AdmobAdsBridge::InterstitialIsReady(const std::string& id)
{
    auto it = _interstitialKV.find(id);
    return it != _interstitialKV.end() && it->second && it->second->IsLoaded();
}

int64_t AdmobAdsBridge::InterstitialECPM(const std::string& /*id*/)
{
    return 0;
}

AdmobAdsBridge::InterstitialAd::Ptr AdmobAdsBridge::Interstitial(const std::string& id) const
{
    auto it = _interstitialKV.find(id);
    return it != _interstitialKV.end() ? it->second : nullptr;
}

// Also destroys the ad, which RemoveVideo does not do. An ad already removed matches nothing, so a
// second event for it does not destroy it twice.
void AdmobAdsBridge::RemoveInterstitial(const InterstitialAd::Ptr& ad)
{
    if (!ad)
        return;
    for (auto it = _interstitialKV.begin(); it != _interstitialKV.end(); ++it)
        if (it->second == ad)
        {
            // The argument must not refer to the map's own element: erasing would end that pointer
            // before Destroy is called through it. The handlers pass the pointer captured by their
            // listener.
            _interstitialKV.erase(it);
            ad->Destroy();
            return;
        }
}

void AdmobAdsBridge::HandleOnAdLoaded(const InterstitialAd::Ptr& /*ad*/) {}

void AdmobAdsBridge::HandleOnAdFailedToLoad(const InterstitialAd::Ptr& ad)
{
    RemoveInterstitial(ad);
}

void AdmobAdsBridge::HandleOnAdOpened(const InterstitialAd::Ptr& /*ad*/)
{
    // Stays set until HandleOnAdClosed; IsShowFullAds reports it for interstitials and videos
    // alike.
    _isShowFullAd = true;
    SendToManager("OnInterstitialWillShow");
}

void AdmobAdsBridge::HandleOnAdClosed(const InterstitialAd::Ptr& ad)
{
    _isShowFullAd = false;
    SendToManager("OnInterstitialClosed");
    RemoveInterstitial(ad);
}

void AdmobAdsBridge::HandleOnAdLeavingApplication(const InterstitialAd::Ptr& ad)
{
    // A close event that follows finds no entry, but still clears the flag and informs the
    // manager.
    RemoveInterstitial(ad);
}
