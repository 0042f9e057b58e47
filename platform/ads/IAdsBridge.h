#pragma once
// IAdsBridge: the ads back end as PluginManager sees it (one implementation, AdmobAdsBridge). `id`
// is an ad-unit identifier. Reports come back as named messages to PluginManager's object.
#include <cstdint>
#include <string>

enum class AdsType
{
    BANNER = 0,
    INTERSTITIAL = 1,
    VIDEO = 2,
};

class IAdsBridge
{
public:
    virtual ~IAdsBridge() = default;

    virtual bool IsShowFullAds() = 0;
    virtual void LoadBannerAd(const std::string& id) = 0;
    virtual void ShowBannerAd(const std::string& id) = 0;
    virtual void RemoveBannerAd(const std::string& id) = 0;
    virtual void RemoveAllBanners() = 0;
    virtual bool BannerIsReady(const std::string& id) = 0;
    virtual void LoadVideoAd(const std::string& id) = 0;
    virtual void ShowVideoAd(const std::string& id) = 0;
    virtual bool VideoIsReady(const std::string& id) = 0;
    // Expected revenue, used to rank ready videos.
    virtual int64_t VideoECPM(const std::string& id) = 0;
    virtual void LoadInterstitialAd(const std::string& id) = 0;
    virtual void ShowInterstitialAd(const std::string& id) = 0;
    virtual bool InterstitialIsReady(const std::string& id) = 0;
    virtual int64_t InterstitialECPM(const std::string& id) = 0;
};
