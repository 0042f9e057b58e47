#pragma once
// PlatformSettings: the publisher's values for the platform bridge, read from
// assets/settings/platform.json (not compiled in): the ad-unit lists the start-up hands to
// PluginManager, the test devices of every ad request, and the world-time service.
//
//   {"ads": {"videoIDS": [...], "interstitialIDS": [...], "bannerIDS": [...], "testDevices": [...]},
//    "worldTime": {"baseUrl": "https://...", "timeoutMs": 10000, "maxBodyBytes": 65536}}
//
// A missing or unreadable file, or a missing member, leaves the defaults below (and logs why).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct AdsSettings
{
    std::vector<std::string> videoIDS;
    std::vector<std::string> interstitialIDS;
    std::vector<std::string> bannerIDS;
    // Added to every ad request after "SIMULATOR".
    std::vector<std::string> testDevices;

    template <class A> void Fields(A& a)
    {
        a("videoIDS", videoIDS);
        a("interstitialIDS", interstitialIDS);
        a("bannerIDS", bannerIDS);
        a("testDevices", testDevices);
    }
};

struct WorldTimeSettings
{
    static constexpr const char* kDefaultBaseUrl = "https://worldtimeapi.org";
    static constexpr int64_t kDefaultTimeoutMs = 10000;
    static constexpr int64_t kDefaultMaxBodyBytes = 64 * 1024;

    // Scheme and host (and port) of the service; empty: no request is made.
    std::string baseUrl = kDefaultBaseUrl;
    int64_t timeoutMs = kDefaultTimeoutMs;
    int64_t maxBodyBytes = kDefaultMaxBodyBytes;

    template <class A> void Fields(A& a)
    {
        a("baseUrl", baseUrl);
        a("timeoutMs", timeoutMs);
        a("maxBodyBytes", maxBodyBytes);
    }
};

struct PlatformSettings
{
    AdsSettings ads;
    WorldTimeSettings worldTime;

    template <class A> void Fields(A& a)
    {
        a("ads", ads);
        a("worldTime", worldTime);
    }

    // The settings in force: the file, read at first use, unless a test put others in place.
    static const PlatformSettings& Current();
    static void Override(PlatformSettings settings);
    // Drops an override and forgets the file, so the next Current() reads it again.
    static void Reload();

    // Reads one file; defaults for whatever it lacks.
    static PlatformSettings Load(const std::filesystem::path& file);
    static std::filesystem::path DefaultPath();
};
