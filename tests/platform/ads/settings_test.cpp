/*
 * Checks the settings loader from both ends: the file at the default path has to load without a
 * single log entry and fill every ad list, while an absent, malformed or incomplete file has to
 * leave usable defaults. The second test writes its bad inputs to a temporary folder and deletes
 * it at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "platform/ads/PlatformSettings.h"
#include "tests/support/support.h"

using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

TEST(PlatformSettingsTest, ShippedFileNamesEveryAdListAndAnHttpsWorldTimeService)
{
    engine::LogCapture log;
    PlatformSettings s = PlatformSettings::Load(PlatformSettings::DefaultPath());
    EXPECT_THAT(log.Entries(), IsEmpty());
    EXPECT_THAT(s.ads.videoIDS, Not(IsEmpty()));
    EXPECT_THAT(s.ads.interstitialIDS, Not(IsEmpty()));
    EXPECT_THAT(s.ads.bannerIDS, Not(IsEmpty()));
    EXPECT_THAT(s.ads.testDevices, Not(IsEmpty()));
    EXPECT_THAT(s.worldTime.baseUrl, StartsWith("https://"));
}

TEST(PlatformSettingsTest, UnreadableOrPartialFilesKeepTheDefaults)
{
    const std::filesystem::path dir = testsupport::MakeTempDir("platform-settings");
    auto write = [&](const char* name, const char* text)
    {
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before the path reaches Load.
        std::ofstream(dir / name) << text;
        return dir / name;
    };

    engine::LogCapture log;
    PlatformSettings missing = PlatformSettings::Load(dir / "absent.json");
    EXPECT_EQ(missing.worldTime.baseUrl, WorldTimeSettings::kDefaultBaseUrl);
    EXPECT_THAT(missing.ads.videoIDS, IsEmpty());

    PlatformSettings garbage = PlatformSettings::Load(write("garbage.json", "{not json"));
    EXPECT_EQ(garbage.worldTime.timeoutMs, WorldTimeSettings::kDefaultTimeoutMs);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "garbage.json"));

    // Fields fall back one by one: the list and the URL are taken, the timeout of -5 is refused,
    // and maxBodyBytes, which is absent, keeps its default.
    PlatformSettings partial = PlatformSettings::Load(write(
        "partial.json", R"({"ads": {"videoIDS": ["v"]}, "worldTime": {"baseUrl": "http://host:81/", "timeoutMs": -5}})"));
    EXPECT_THAT(partial.ads.videoIDS, ::testing::ElementsAre("v"));
    EXPECT_EQ(partial.worldTime.baseUrl, "http://host:81") << "a trailing slash would double the path's";
    EXPECT_EQ(partial.worldTime.timeoutMs, WorldTimeSettings::kDefaultTimeoutMs);
    EXPECT_EQ(partial.worldTime.maxBodyBytes, WorldTimeSettings::kDefaultMaxBodyBytes);

    // With an error_code, remove_all reports a failed clean-up here instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
