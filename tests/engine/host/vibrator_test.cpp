/*
 * Exercises the vibration interface and the device description that callers take the API level
 * from. The tests set a level through DeviceInfo, build effects with the VibrationEffect
 * factories, pass them to Vibrator and compare the list of recorded calls. Level, description and
 * call list are static state shared by the tests, so the checks on defaults need a fresh start;
 * Host::Reset gives one by emptying the list and restoring the default level.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "engine/core/Debug.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/Vibrator.h"

using engine::host::DeviceInfo;
using engine::host::VibrationCall;
using engine::host::VibrationEffect;
using engine::host::Vibrator;

namespace
{
// How a caller reads the level from the description: the three characters after the first "-".
int LevelFromDescription(const std::string& text)
{
    // For "Android OS 8.0.0 / API-26 (" the substring is "26 ", and stoi stops at the space and
    // returns 26.
    auto dash = text.find('-');
    if (dash == std::string::npos)
        return -1;
    // stoi throws when the substring does not start with a number, and that case then gives -1,
    // just like a text without a dash.
    try
    {
        return std::stoi(text.substr(dash + 1, 3));
    }
    catch (...)
    {
        return -1;
    }
}
} // namespace

using VibratorTest = HostTest;

TEST_F(VibratorTest, DescriptionCarriesTheApiLevelAfterItsFirstDash)
{
    EXPECT_EQ(DeviceInfo::apiLevel(), DeviceInfo::kDefaultApiLevel);
    EXPECT_EQ(LevelFromDescription(DeviceInfo::operatingSystem()), DeviceInfo::kDefaultApiLevel);
    // The window is three characters wide, so 100 fills it, while shorter levels leave trailing
    // characters that stoi must be able to skip.
    for (int level : {9, 21, 25, 26, 29, 34, 100})
    {
        DeviceInfo::SetApiLevel(level);
        EXPECT_EQ(DeviceInfo::apiLevel(), level);
        EXPECT_EQ(LevelFromDescription(DeviceInfo::operatingSystem()), level)
            << DeviceInfo::operatingSystem();
    }
    DeviceInfo::SetApiLevel(26);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test;
    // the text after the parenthesis is left open.
    EXPECT_EQ(DeviceInfo::operatingSystem().rfind("Android OS 8.0.0 / API-26 (", 0), 0u);

    // Replacing the text does not touch the numeric level: it stays 26 although the new text has
    // no dash to read it from.
    DeviceInfo::SetOperatingSystem("Linux desktop");
    EXPECT_EQ(DeviceInfo::operatingSystem(), "Linux desktop");
    EXPECT_EQ(DeviceInfo::apiLevel(), 26);
}

TEST_F(VibratorTest, EffectClassExistsFromApi26)
{
    DeviceInfo::SetApiLevel(26);
    EXPECT_TRUE(VibrationEffect::IsAvailable());
    Vibrator::vibrate(VibrationEffect::createOneShot(80, 255));

    DeviceInfo::SetApiLevel(25);
    EXPECT_FALSE(VibrationEffect::IsAvailable());
    // The capture starts after the level drops to 25, so it covers the failed creation below and
    // not the successful one above.
    engine::LogCapture log;
    VibrationEffect effect = VibrationEffect::createOneShot(80, 255);
    EXPECT_FALSE(effect.valid());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "android.os.VibrationEffect"));
    // A refused effect leaves no entry, which is why the four vibrate calls in this test give a
    // list of three.
    Vibrator::vibrate(effect); // refused
    Vibrator::vibrate(80);     // the pre-26 way
    Vibrator::vibrate(std::vector<int64_t>{0, 30, 20, 30}, -1);

    // Whole records are compared, so the fields a kind does not use must hold their defaults too,
    // such as repeat -1 for a one shot.
    VibrationCall oneShot{VibrationCall::Kind::OneShot, 80, 255, {}, {}, -1};
    VibrationCall duration{VibrationCall::Kind::Duration, 80, VibrationEffect::DEFAULT_AMPLITUDE, {}, {}, -1};
    VibrationCall pattern{
        VibrationCall::Kind::Pattern, 0, VibrationEffect::DEFAULT_AMPLITUDE, {0, 30, 20, 30}, {}, -1};
    EXPECT_EQ(Vibrator::calls(), (std::vector<VibrationCall>{oneShot, duration, pattern}));
}

TEST_F(VibratorTest, FactoriesRejectWhatAndroidRejects)
{
    struct Case
    {
        const char* what;
        VibrationEffect effect;
        bool valid;
    };
    std::vector<Case> cases;
    {
        engine::LogCapture quiet;
        // The rows sit on the limits. Amplitude 0 is refused for a one shot but allowed inside a
        // waveform, repeat index 2 is one past the end of two timings, and an amplitude list must
        // be as long as its timings.
        cases = {
            {"one shot", VibrationEffect::createOneShot(30, 30), true},
            {"default amplitude", VibrationEffect::createOneShot(30, VibrationEffect::DEFAULT_AMPLITUDE),
             true},
            {"zero duration", VibrationEffect::createOneShot(0, 30), false},
            {"amplitude 0", VibrationEffect::createOneShot(30, 0), false},
            {"amplitude 256", VibrationEffect::createOneShot(30, 256), false},
            {"waveform", VibrationEffect::createWaveform({0, 50, 50, 50}, 1), true},
            {"waveform all zero", VibrationEffect::createWaveform({0, 0}, -1), false},
            {"waveform negative", VibrationEffect::createWaveform({50, -1}, -1), false},
            {"repeat past end", VibrationEffect::createWaveform({50, 50}, 2), false},
            {"amplitudes", VibrationEffect::createWaveform({50, 50}, {0, 255}, -1), true},
            {"amplitudes short", VibrationEffect::createWaveform({50, 50}, {255}, -1), false},
            {"amplitude over", VibrationEffect::createWaveform({50, 50}, {0, 300}, -1), false},
        };
    }
    for (const auto& c : cases)
        EXPECT_EQ(c.effect.valid(), c.valid) << c.what;
}

TEST_F(VibratorTest, EffectsAndCancelAreRecordedInOrder)
{
    Vibrator::vibrate(VibrationEffect::createOneShot(30, 30));
    Vibrator::vibrate(VibrationEffect::createWaveform({0, 40}, {0, 100}, 0));
    Vibrator::cancel();
    const auto& calls = Vibrator::calls();
    // Fatal on purpose, because the lines below index up to calls[2].
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, VibrationCall::Kind::OneShot);
    EXPECT_EQ(calls[0].milliseconds, 30);
    EXPECT_EQ(calls[0].amplitude, 30);
    EXPECT_EQ(calls[1].kind, VibrationCall::Kind::Waveform);
    EXPECT_EQ(calls[1].timings, (std::vector<int64_t>{0, 40}));
    EXPECT_EQ(calls[1].amplitudes, (std::vector<int>{0, 100}));
    EXPECT_EQ(calls[1].repeat, 0);
    EXPECT_EQ(calls[2].kind, VibrationCall::Kind::Cancel);

    engine::host::Host::Reset();
    EXPECT_TRUE(Vibrator::calls().empty());
    EXPECT_EQ(DeviceInfo::apiLevel(), DeviceInfo::kDefaultApiLevel);
}
