#pragma once
// AdmobAdsBridge: IAdsBridge over the ads SDK. One rewarded ad object per video unit and one
// interstitial per interstitial unit, each dropped when it fails to load, fails to show or closes,
// so the next load of that unit makes a fresh one. SDK events become named messages to
// PluginManager ("OnVideoWillShow", "OnVideoRewards", "OnVideoClosed", "OnInterstitialWillShow",
// "OnInterstitialClosed"), always on the main thread: an event handled anywhere else is moved to
// the main-thread queue first. No banner is ever made. Interstitials load only on the phone branch.
#include <map>
#include <memory>
#include <string>

#include "engine/host/Ads.h"
#include "platform/ads/IAdsBridge.h"

class AdmobAdsBridge final : public IAdsBridge, public std::enable_shared_from_this<AdmobAdsBridge>
{
public:
    using RewardedAd = engine::host::RewardedAd;
    using InterstitialAd = engine::host::InterstitialAd;

    // The SDK's handlers hold the bridge weakly: a bridge let go of hears nothing more.
    static std::shared_ptr<AdmobAdsBridge> Create();

    bool IsShowFullAds() override;
    void LoadBannerAd(const std::string& id) override;
    void ShowBannerAd(const std::string& id) override;
    void RemoveBannerAd(const std::string& id) override;
    void RemoveAllBanners() override;
    bool BannerIsReady(const std::string& id) override;
    void LoadVideoAd(const std::string& id) override;
    void ShowVideoAd(const std::string& id) override;
    bool VideoIsReady(const std::string& id) override;
    int64_t VideoECPM(const std::string& id) override;
    void LoadInterstitialAd(const std::string& id) override;
    void ShowInterstitialAd(const std::string& id) override;
    bool InterstitialIsReady(const std::string& id) override;
    int64_t InterstitialECPM(const std::string& id) override;

    // The ad object kept for a unit (loading or loaded), or null.
    RewardedAd::Ptr VideoAd(const std::string& id) const;
    InterstitialAd::Ptr Interstitial(const std::string& id) const;

private:
    AdmobAdsBridge() = default;

    engine::host::AdRequest BuildRequest() const;
    void RemoveVideo(const RewardedAd::Ptr& ad);
    void RemoveInterstitial(const InterstitialAd::Ptr& ad);
    static void SendToManager(const char* message, const std::string& argument = {});

    void HandleRewardedAdLoaded(const RewardedAd::Ptr& ad);
    void HandleRewardedAdFailedToLoad(const RewardedAd::Ptr& ad);
    void HandleRewardedAdOpening(const RewardedAd::Ptr& ad);
    void HandleRewardedAdFailedToShow(const RewardedAd::Ptr& ad);
    void HandleUserEarnedReward(const RewardedAd::Ptr& ad);
    void HandleRewardedAdClosed(const RewardedAd::Ptr& ad);

    void HandleOnAdLoaded(const InterstitialAd::Ptr& ad);
    void HandleOnAdFailedToLoad(const InterstitialAd::Ptr& ad);
    void HandleOnAdOpened(const InterstitialAd::Ptr& ad);
    void HandleOnAdClosed(const InterstitialAd::Ptr& ad);
    void HandleOnAdLeavingApplication(const InterstitialAd::Ptr& ad);

    std::map<std::string, RewardedAd::Ptr> _videoKV;
    std::map<std::string, InterstitialAd::Ptr> _interstitialKV;
    std::unique_ptr<engine::host::BannerView> _banner; // nothing makes one
    bool _isShowFullAd = false;
};
