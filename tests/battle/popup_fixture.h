#pragma once
// The battle scene with the end-of-run popups: the level is loaded and stopped (nothing fights), the
// network is up and the debug host grants every video at once; a back end with a ready video (or
// only an interstitial) can be put in instead.
#include <memory>
#include <string>
#include <vector>

#include "battle/popups/BattlePopups.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/host/Network.h"
#include "platform/ads/AdmobAdsBridge.h"
#include "platform/ads/PluginManager.h"
#include "tests/battle/battle_fixture.h"

namespace battletest
{
// A back end whose video (when it has one) shows nothing: its reward comes when the test says;
// with no video, an interstitial is always ready.
class StubAdsBridge : public IAdsBridge
{
public:
    explicit StubAdsBridge(bool videoReady) : videoReady_(videoReady) {}
    bool IsShowFullAds() override { return false; }
    void LoadBannerAd(const std::string&) override {}
    void ShowBannerAd(const std::string&) override {}
    void RemoveBannerAd(const std::string&) override {}
    void RemoveAllBanners() override {}
    bool BannerIsReady(const std::string&) override { return false; }
    void LoadVideoAd(const std::string&) override {}
    void ShowVideoAd(const std::string&) override {}
    bool VideoIsReady(const std::string&) override { return videoReady_; }
    int64_t VideoECPM(const std::string&) override { return 1; }
    void LoadInterstitialAd(const std::string&) override {}
    void ShowInterstitialAd(const std::string&) override { ++interstitials; }
    bool InterstitialIsReady(const std::string&) override { return !videoReady_; }
    int64_t InterstitialECPM(const std::string&) override { return 1; }

    int interstitials = 0;

private:
    bool videoReady_;
};

class PopupWorld : public BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        PluginManager* ads = PluginManager::Instance();
        ads->SetNativeDebug(true);
        _videos = ads->videoIDS;
        _interstitials = ads->interstitialIDS;
        TankGameManager::BACK_HOME_COUNT = 0;
    }

    void TearDown() override
    {
        PluginManager* ads = PluginManager::Instance();
        ads->videoIDS = _videos;
        ads->interstitialIDS = _interstitials;
        ads->SetNativeDebug(false);
        ads->SetAdsBridge(AdmobAdsBridge::Create());
        TankModel::OpenShowcaseHook = nullptr;
        TankModel::RecordedShowcases.clear();
        TankGameManager::BACK_HOME_COUNT = 0;
        host::Network::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
        BattleWorld::TearDown();
    }

    // The battle loaded and held still, so only the popups move.
    TankGameManager* StillBattle()
    {
        // A change of scene asked for before goes through first (it waits behind its black cover).
        if (GameObject::Find("BlackCanvas(Clone)"))
            Run(1);
        TankGameManager* m = LoadBattle();
        if (m)
            m->IsPlaying = false;
        return m;
    }

    // Puts in a back end that answers through the test: a ready video, or only an interstitial.
    std::shared_ptr<StubAdsBridge> UseStubAds(bool videoReady)
    {
        PluginManager* ads = PluginManager::Instance();
        ads->SetNativeDebug(false);
        ads->videoIDS = {"v"};
        ads->interstitialIDS = {"i"};
        auto bridge = std::make_shared<StubAdsBridge>(videoReady);
        ads->SetAdsBridge(bridge);
        return bridge;
    }

    static int Tips()
    {
        GameObject* top = GameObject::Find("/TopCanvas");
        return top ? static_cast<int>(top->GetComponentsInChildren<GameTipCtr>().size()) : 0;
    }

    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : host::HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }

    static const host::AnalyticsEvent* LastEvent(const std::string& name)
    {
        const host::AnalyticsEvent* found = nullptr;
        for (const auto& e : host::HostActivity::loggedEvents())
            if (e.name == name)
                found = &e;
        return found;
    }

    static int EventCount(const std::string& name)
    {
        int n = 0;
        for (const auto& e : host::HostActivity::loggedEvents())
            n += e.name == name;
        return n;
    }

private:
    std::vector<std::string> _videos;
    std::vector<std::string> _interstitials;
};
} // namespace battletest
