/*
 * Checks what InternalSDK and AndroidVibrator hand to the phone, using the calls that HostActivity
 * and Vibrator record. Events go out with their spaces replaced, and vibration strengths become
 * one-shot effects from API 26 and plain durations below; off the phone neither is sent.
 * AndroidVibrator keeps the first API level it reads, so a test that changes the level has to call
 * ForgetDevice before the change can count. The recorded lists grow until cleared, which is why
 * loops over cases clear them each time round.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/platform_fixture.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Vibrator.h"
#include "platform/host/AndroidVibrator.h"
#include "platform/host/InternalSDK.h"
#include "tests/support/support.h"

using engine::RuntimePlatform;
using engine::host::AnalyticsEvent;
using engine::host::DeviceInfo;
using engine::host::HostActivity;
using engine::host::VibrationCall;
using engine::host::Vibrator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using HostBridgeTest = PlatformTest;

TEST_F(HostBridgeTest, EventNamesReachTheHostWithEachSpaceAnUnderscore)
{
    // Blanks are replaced one for one, with no trimming or merging: two in a row give two
    // underscores, and leading and trailing ones are kept as underscores too.
    const std::pair<std::string, std::string> cases[] = {
        {"a b  c", "a_b__c"},
        {"Launch", "Launch"},
        {" herodead 1 2 ", "_herodead_1_2_"},
        {"", ""},
    };
    for (const auto& [key, sent] : cases)
    {
        // Events from the previous case would otherwise still be in the list and break the size
        // check.
        HostActivity::ClearLoggedEvents();
        InternalSDK::LogEventWithName(key);
        ASSERT_EQ(HostActivity::loggedEvents().size(), 1u) << key;
        EXPECT_EQ(HostActivity::loggedEvents()[0].name, sent) << key;
    }
}

TEST_F(HostBridgeTest, NoMapIsNullEmptyMapIsEmptyAndValuesAreCopied)
{
    // Three distinct states: no map arrives as nullopt, an empty map as present but empty
    // parameters, and a filled map with its pairs. The analytics file keeps the first apart by
    // writing null.
    InternalSDK::LogEventWithName("Launch");
    InternalSDK::LogEventWithName("empty", InternalSDK::EventValues{});
    InternalSDK::LogEventWithName("video revive success", {{"revive_count", "1"}, {"level", "3"}});

    EXPECT_THAT(HostActivity::loggedEvents(),
                ElementsAre(AnalyticsEvent{"Launch", std::nullopt}, AnalyticsEvent{"empty", engine::host::EventParams{}},
                            AnalyticsEvent{"video_revive_success",
                                           engine::host::EventParams{{"level", "3"}, {"revive_count", "1"}}}));
}

TEST_F(HostBridgeTest, OffThePhoneNothingIsSentOrVibratedAndTheBuildCountsAsDebug)
{
    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    // With the host's own flag off, the true result below can only come from the platform check.
    HostActivity::SetDebug(false);

    InternalSDK::LogEventWithName("a b", {{"k", "v"}});
    InternalSDK::Vibrate(IOSVibrateType::Heavy);

    EXPECT_THAT(HostActivity::loggedEvents(), IsEmpty());
    EXPECT_THAT(Vibrator::calls(), IsEmpty());
    EXPECT_TRUE(InternalSDK::IsNativeDebug());
}

TEST_F(HostBridgeTest, DebugFlagOnThePhoneIsTheHosts)
{
    // Both values are tried, so an answer that ignores the host's flag would fail one of them.
    for (bool hostDebug : {false, true})
    {
        HostActivity::SetDebug(hostDebug);
        EXPECT_EQ(InternalSDK::IsNativeDebug(), hostDebug);
    }
}

TEST_F(HostBridgeTest, StrengthsBecomeOneShotEffectsFromApi26AndPlainDurationsBelow)
{
    struct Case
    {
        IOSVibrateType type;
        int api;
        VibrationCall expected;
    };
    // Builds the full expected record; fields not set here keep their defaults and are compared as
    // well.
    auto oneShot = [](int64_t ms, int amplitude)
    {
        VibrationCall c;
        c.kind = VibrationCall::Kind::OneShot;
        c.milliseconds = ms;
        c.amplitude = amplitude;
        return c;
    };
    auto plain = [](int64_t ms)
    {
        VibrationCall c;
        c.kind = VibrationCall::Kind::Duration;
        c.milliseconds = ms;
        return c;
    };
    // Heavy at 25 and 26 pins the exact boundary: the length stays 80 ms on both sides, but the
    // amplitude of 255 is passed only from 26 on.
    const Case cases[] = {
        {IOSVibrateType::Heavy, 25, plain(80)},        {IOSVibrateType::Heavy, 26, oneShot(80, 255)},
        {IOSVibrateType::Light, 33, oneShot(30, 30)},  {IOSVibrateType::Medium, 33, oneShot(40, 100)},
        {IOSVibrateType::Light, 21, plain(30)},        {IOSVibrateType::Medium, 25, plain(40)},
    };
    for (const Case& c : cases)
    {
        // Without this the first case's level of 25 would stick, and Heavy at API 26 would still
        // come out as a plain duration.
        AndroidVibrator::ForgetDevice();
        Vibrator::ClearCalls();
        DeviceInfo::SetApiLevel(c.api);
        InternalSDK::Vibrate(c.type);
        EXPECT_THAT(Vibrator::calls(), ElementsAre(c.expected))
            << "type " << static_cast<int>(c.type) << " at API " << c.api;
    }
}

// Repeated strengths each reach the vibrator with their own values, and a phone that lost the
// effect class since the last one-shot (its description still reads 30) gets the factory's refusal.
TEST_F(HostBridgeTest, EachOneShotIsTheStrengthAskedAndNeedsTheClassAtThatCall)
{
    DeviceInfo::SetApiLevel(30);
    DeviceInfo::SetOperatingSystem("Android OS 11 / API-30 (x)");
    // Heavy comes twice in a row and again after Light, so an effect wrongly carried over from an
    // earlier call would show up as a wrong pair.
    const IOSVibrateType order[] = {IOSVibrateType::Heavy, IOSVibrateType::Heavy, IOSVibrateType::Light,
                                    IOSVibrateType::Heavy, IOSVibrateType::Medium};
    for (IOSVibrateType t : order)
        InternalSDK::Vibrate(t);
    AndroidVibrator::Vibrate(40, 255); // the last one's length at another amplitude
    std::vector<std::pair<int64_t, int>> got;
    for (const VibrationCall& c : Vibrator::calls())
    {
        EXPECT_EQ(c.kind, VibrationCall::Kind::OneShot);
        got.emplace_back(c.milliseconds, c.amplitude);
    }
    EXPECT_THAT(got, ElementsAre(std::pair<int64_t, int>{80, 255}, std::pair<int64_t, int>{80, 255},
                                 std::pair<int64_t, int>{30, 30}, std::pair<int64_t, int>{80, 255},
                                 std::pair<int64_t, int>{40, 100}, std::pair<int64_t, int>{40, 255}));

    Vibrator::ClearCalls();
    // ForgetDevice is left out on purpose: the kept level of 30 still selects the one-shot path,
    // while the device itself now reports 25 and refuses to create the effect.
    DeviceInfo::SetApiLevel(25);
    engine::LogCapture log;
    InternalSDK::Vibrate(IOSVibrateType::Medium);
    EXPECT_THAT(Vibrator::calls(), IsEmpty());
    // One call gives two errors: the factory refuses first, then vibrate rejects the invalid
    // effect it was handed, and no vibration is recorded.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "createOneShot needs API level 26, device has 25"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "vibrate called with an invalid effect"));
}

TEST_F(HostBridgeTest, UnknownStrengthDoesNothing)
{
    // Values without a named strength make no call at all; there is no default strength to fall
    // back on.
    InternalSDK::Vibrate(static_cast<IOSVibrateType>(7));
    InternalSDK::Vibrate(static_cast<IOSVibrateType>(-1));
    EXPECT_THAT(Vibrator::calls(), IsEmpty());
}

TEST_F(HostBridgeTest, ApiLevelIsReadFromTheDescriptionOnce)
{
    DeviceInfo::SetApiLevel(25);
    EXPECT_EQ(AndroidVibrator::AndroidSDKVersion(), 25);
    DeviceInfo::SetApiLevel(30);
    EXPECT_EQ(AndroidVibrator::AndroidSDKVersion(), 25) << "kept from the first read";

    // The kept level of 25 also governs the vibration itself, so Heavy goes out as a plain
    // duration although the device now reports 30.
    InternalSDK::Vibrate(IOSVibrateType::Heavy);
    ASSERT_EQ(Vibrator::calls().size(), 1u);
    EXPECT_EQ(Vibrator::calls()[0].kind, VibrationCall::Kind::Duration);
}

TEST_F(HostBridgeTest, DescriptionWithoutReadableLevelTakesThePlatformsAndUnknownCountsAs26)
{
    struct Case
    {
        const char* description;
        int platformLevel;
        int expected;
    };
    // The results fit a reading of up to three characters after the dash: "29 " gives 29 and " 9 "
    // gives 9, but "9 (" is no number. A level of 0 in the text does not count as readable, so
    // "API-000" takes the platform's 27. When the platform's level is 0 or -1 as well, the answer
    // is 26, which selects the one-shot path.
    const Case cases[] = {
        {"Android OS 10 / API-29 (QP1A)", 33, 29}, // the description wins when it reads
        {"Android OS 5.1 / API-22 (x)", 33, 22},
        {"API-100", 33, 100},
        {"Android OS 9 / API- 9 (x)", 33, 9}, // blanks around the digits are allowed
        {"Android OS 9 / API-9 (x)", 28, 28}, // "9 (" is not a number
        {"Custom ROM without a level", 24, 24},
        {"x-abc", 30, 30},
        {"ends with a dash-", 25, 25},
        {"API-000", 27, 27},
        {"no level anywhere", 0, 26},
        {"", -1, 26},
    };
    for (const Case& c : cases)
    {
        // Each description has to be read afresh, or the first case's 29 would answer for all the
        // others.
        AndroidVibrator::ForgetDevice();
        DeviceInfo::SetApiLevel(c.platformLevel);
        DeviceInfo::SetOperatingSystem(c.description);
        EXPECT_EQ(AndroidVibrator::AndroidSDKVersion(), c.expected) << '"' << c.description << '"';
    }
}

TEST_F(HostBridgeTest, UnreadableDescriptionStillPicksTheRightVibrationKind)
{
    // One level on each side of 26. The description has no level in it, so the choice rests on the
    // platform's value alone.
    for (auto [level, kind] : {std::pair{25, VibrationCall::Kind::Duration}, std::pair{30, VibrationCall::Kind::OneShot}})
    {
        AndroidVibrator::ForgetDevice();
        Vibrator::ClearCalls();
        DeviceInfo::SetApiLevel(level);
        DeviceInfo::SetOperatingSystem("Custom ROM");
        InternalSDK::Vibrate(IOSVibrateType::Heavy);
        ASSERT_EQ(Vibrator::calls().size(), 1u) << level;
        EXPECT_EQ(Vibrator::calls()[0].kind, kind) << level;
        EXPECT_EQ(Vibrator::calls()[0].milliseconds, 80) << level;
    }
}

TEST_F(HostBridgeTest, WaveformsFollowTheSameLevelRule)
{
    DeviceInfo::SetApiLevel(24);
    AndroidVibrator::Vibrate({0, 50, 20, 50}, {0, 100, 0, 200}, -1);
    DeviceInfo::SetApiLevel(26);
    // Drops the 24 kept by the first call; otherwise the second waveform would lose its amplitudes
    // too. The level is read at the next Vibrate, so it does not matter that it was set before
    // this line.
    AndroidVibrator::ForgetDevice();
    AndroidVibrator::Vibrate({0, 50, 20, 50}, {0, 100, 0, 200}, -1);
    AndroidVibrator::AndroidCancelVibrations();

    // A cancel is recorded like any other call, hence three entries. The assertion also guards the
    // indexing below.
    ASSERT_EQ(Vibrator::calls().size(), 3u);
    EXPECT_EQ(Vibrator::calls()[0].kind, VibrationCall::Kind::Pattern);
    EXPECT_THAT(Vibrator::calls()[0].amplitudes, IsEmpty()) << "amplitudes are dropped before API 26";
    EXPECT_EQ(Vibrator::calls()[1].kind, VibrationCall::Kind::Waveform);
    // Timings and amplitudes pair up by index: no initial wait, 50 ms at 100, a 20 ms gap, then 50
    // ms at 200.
    EXPECT_THAT(Vibrator::calls()[1].amplitudes, ElementsAre(0, 100, 0, 200));
    EXPECT_EQ(Vibrator::calls()[2].kind, VibrationCall::Kind::Cancel);
}

// What the start-up's "Launch" will leave behind: one line in the data folder's analytics file.
TEST_F(HostBridgeTest, EventLoggedOnThePhoneLandsInTheAnalyticsFile)
{
    const std::filesystem::path folder = testsupport::MakeTempDir("platform-analytics");
    // Set before the manager starts and before any event is logged, so the lines land in this
    // test's own folder.
    engine::host::Host::SetDataFolder(folder);
    PluginManager::Instance();
    Run(0.5f);

    InternalSDK::LogEventWithName("Launch");
    InternalSDK::LogEventWithName("tank unlocked", {{"tank", "3"}});
    Run(0.5f);

    std::ifstream in(folder / HostActivity::kAnalyticsFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Exactly two lines also shows that starting the manager and running frames logged no event of
    // their own.
    ASSERT_EQ(lines.size(), 2u);
    // Each line is a complete JSON object, so it can be parsed without the rest of the file.
    auto launch = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(launch["name"], "Launch");
    // An event logged without a map is written with null parameters, not with an empty object.
    EXPECT_TRUE(launch["params"].is_null());
    EXPECT_EQ(launch["time"], kNow);
    auto unlocked = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(unlocked["name"], "tank_unlocked");
    // The value stays the string "3"; it is not turned into a number.
    EXPECT_EQ(unlocked["params"], (nlohmann::json{{"tank", "3"}}));

    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    InternalSDK::LogEventWithName("Launch");
    // Opened anew because the first stream has already been read to its end. The same event name
    // as before is used, so only the platform change can explain the unchanged count.
    std::ifstream again(folder / HostActivity::kAnalyticsFile);
    int count = 0;
    for (std::string line; std::getline(again, line);)
        ++count;
    EXPECT_EQ(count, 2) << "off the phone nothing is written";

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
