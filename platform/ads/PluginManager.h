#pragma once
// PluginManager: the single ads and host manager. Every rewarded video, interstitial and banner
// request of the game goes through it; it alone talks to the ads back end (IAdsBridge). It keeps
// the ad-unit lists, reloads ads that are not ready, picks which ready ad to show and turns the
// back end's reports (named messages) into one answer per request. It also carries the host's
// debug flag and the clock offset from the world-time service.
//
// Created on first use as the persistent object "[PluginManager]"; a second one removes itself.
// Main thread only.
//
// The rewarded-video protocol, ShowVideoOrInterstitial(callBack(flag, isVideo)):
//   offline                                  -> (false, false) at once
//   debug host, online                       -> (true, true) at once, nothing shown
//   a ready video shown, reward reported     -> (true, true) when "OnVideoRewards" arrives
//   the video closes or fails without reward -> no answer
//   no video ready                           -> (ShowInterstitial(), false) at once
//   a newer request before the reward        -> no answer; the newer one takes its place
// A request made with an owner is dropped unanswered once the owner is destroyed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "platform/ads/IAdsBridge.h"

class PluginManager final : public engine::Behaviour
{
public:
    static constexpr const char* KEY_REMOVED_ADS = "_REMOVE_ADS_";
    static constexpr const char* kObjectName = "[PluginManager]";
    static constexpr const char* kWorldTimePath = "/api/timezone/Asia/Shanghai";
    static constexpr const char* kWorldTimeLog = "获取到了真实时间戳:";
    static constexpr float kWorldTimeRetrySeconds = 2.0f;

    using RewardedCallback = engine::Action<bool, bool>;
    using VideoCallback = engine::Action<bool>;

    // The live manager, made (with its object) when there is none. Never null.
    static PluginManager* Instance();

    // The host's debug flag, read once when the manager is made: switches on simulated ads.
    bool NativeDebug() const { return nativeDebug_; }
    void SetNativeDebug(bool value) { nativeDebug_ = value; }

    // Ad-unit identifiers, set by the start-up before InitAds; videos in order of preference.
    std::vector<std::string> videoIDS;
    std::vector<std::string> interstitialIDS;
    std::vector<std::string> bannerIDS;

    void InitAds();
    void PreloadAllAds();
    void PreloadAd(AdsType type, const std::string& placementId);

    void ShowVideoOrInterstitial(RewardedCallback callBack);
    void ShowVideoOrInterstitial(engine::Object* owner, RewardedCallback callBack);
    void ShowVideo(VideoCallback callBack);
    void ShowVideo(engine::Object* owner, VideoCallback callBack);
    void ShowVideo(const std::string& placementId, VideoCallback callBack);
    bool ShowInterstitial();
    bool ShowInterstitial(const std::string& placementId);
    void ShowBanner();
    void RemoveBanner();
    void RemoveBanner(const std::string& placementId);
    void OnResume();

    bool IsRemovedAds() const;
    void SetIsRemovedAds(bool removed);
    bool netAvailable() const;
    bool isWifi() const;

    // A full-screen ad is on screen, or closed less than 1 s (game time) ago.
    bool isShowFullAds() const { return _isShowFullAds; }
    bool HasPendingRewardRequest() const { return _onRewardsCallback.has_value(); }

    // Named messages from the back end: SendMessage calls the method of that name.
    void SendMessage(const std::string& methodName, const std::string& argument = {});
    void OnVideoWillShow();
    void OnVideoRewards(const std::string& id);
    void OnVideoClosed();
    void OnInterstitialWillShow();
    void OnInterstitialClosed();
    void OnBannerClicked(const std::string& id);

    // Unix seconds now: the offset (Unix time at start-up) plus the real time since start-up.
    int64_t UnixTimeFrom1970() const;
    // Called once after the first world-time answer, then cleared.
    engine::Action<> OnWorldTimeSucess;

    IAdsBridge* adsBridge() const { return _adsBridge.get(); }
    // Puts another back end in place (tests).
    void SetAdsBridge(std::shared_ptr<IAdsBridge> bridge) { _adsBridge = std::move(bridge); }

    void Awake() override;
    void Start() override;

private:
    struct PendingReward
    {
        VideoCallback callback;
        engine::Ref<engine::Object> owner;
        bool owned = false;
    };

    // The identifier with the highest eCPM among the ready ones; the earlier one on a tie.
    std::optional<std::string> ChooseReadyVideo() const;
    std::optional<std::string> ChooseReadyInterstitial() const;
    void AnswerPending(bool rewarded);
    void DelayCloseFullAds();

    engine::Routine ReloadLoop();
    engine::Routine RequestWorldTime();
    // False when the answer is not JSON with an integer "unixtime".
    bool ApplyWorldTime(const std::string& body);

    static inline engine::Ref<PluginManager> m_instance;

    std::shared_ptr<IAdsBridge> _adsBridge;
    bool nativeDebug_ = false;
    bool duplicate_ = false;
    std::optional<PendingReward> _onRewardsCallback;
    bool _isShowFullAds = false;
    // Unix seconds at start-up; 64-bit so the clock does not wrap in 2038.
    int64_t _unixTimeFrom1970 = 0;
};
