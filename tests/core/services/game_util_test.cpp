/*
 * Checks number shortening, the coin exchange, device queries and the two saved switches of
 * GameUtil. The numeric tests are plain tables of input and expected text, backed by a generated
 * run that compares ToShort with a second, slower calculation made from printed digits. The device
 * and switch tests change state that outlives a single test, so their fixtures put platform,
 * language, screen size and volume back afterwards. The switch tests also need an open preference
 * store before the first GameUtil call, which SetUp provides in a temporary directory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/services/GameUtil.h"
#include "core/services/audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/store_file.h"
#include "tests/support/support.h"

namespace
{
TEST(GameUtilTest, ToShortOfInts)
{
    struct Case
    {
        int value;
        const char* text;
    };
    // A step starts one above 999, 999999 and 999999999, and is chosen before rounding. So 999999
    // is still in the K step: 999.999 rounds to 1000.0 and prints as "1,000.0K", not "1.0M".
    // Negative values match no step and are printed in full.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.0K"},
        {1240, "1.2K"},
        {1250, "1.3K"}, // ties go away from zero
        {999999, "1,000.0K"},
        {1000000, "1.0M"},
        {12345678, "12.3M"},
        {999999999, "1,000.0M"},
        {1000000000, "1.0G"},
        {INT_MAX, "2.1G"},
        {-5000, "-5000"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::ToShort(c.value), c.text) << c.value;
}

TEST(GameUtilTest, ToShortOfSixtyFourBitCoins)
{
    struct Case
    {
        int64_t value;
        const char* text;
    };
    // T is the last step, so larger values keep growing in front of it with grouped thousands.
    // INT64_MIN is printed digit for digit, which an implementation that negates its input first
    // could not do, as its magnitude does not fit in int64_t.
    const Case cases[] = {
        {999, "999"},
        {1240, "1.2K"},
        {3000000000LL, "3.0G"},
        {999999999999LL, "1,000.0G"},
        {1000000000000LL, "1.0T"},
        {1234567890123456LL, "1,234.6T"},
        {INT64_MAX, "9,223,372.0T"},
        {-1, "-1"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::ToShort(c.value), c.text) << c.value;
}

// The rounding works on the exact binary value of value / 1000 (and the other steps): a tie in the
// decimal text rounds up only when the double is not just below it. The printed expansion is the
// reference: for a spread of values, ToShort must agree with it.
std::string ShortByPrintedExpansion(int64_t value)
{
    struct Step
    {
        int64_t above;
        double div;
        const char* suffix;
    };
    // Largest step first, because the loop returns at the first threshold the value exceeds; in
    // the other order every value above 999 would end up in K.
    const Step steps[] = {{999999999999LL, 1e12, "T"}, {999999999, 1e9, "G"}, {999999, 1e6, "M"}, {999, 1e3, "K"}};
    for (const Step& s : steps)
        if (value > s.above)
        {
            char buf[512];
            // A quotient here is at least 1, so its double has at most 52 fractional binary digits
            // and 60 decimals hold it exactly. 1150 / 1000 prints as 1.1499..., which gives
            // "1.1K", while 1250 / 1000 is exactly 1.25 and gives "1.3K".
            std::snprintf(buf, sizeof buf, "%.60f", static_cast<double>(value) / s.div);
            std::string digits(buf);
            const size_t dot = digits.find('.');
            // One decimal, rounded half up on the digits, then thousands grouped.
            long long tenths = std::stoll(digits.substr(0, dot)) * 10 + (digits[dot + 1] - '0');
            // Only the second decimal decides, since the digits are not rounded beforehand.
            // Counting in tenths lets the carry run into the whole part: 999.999 gives 9999
            // tenths, then 10000, hence "1,000" and "0".
            if (digits[dot + 2] >= '5')
                ++tenths;
            std::string whole = std::to_string(tenths / 10);
            std::string grouped;
            for (size_t i = 0; i < whole.size(); ++i)
            {
                // A comma goes in when the number of digits still to come is a multiple of three;
                // i > 0 keeps it from leading the number. For "1000" that is at i = 1.
                if (i > 0 && (whole.size() - i) % 3 == 0)
                    grouped += ',';
                grouped += whole[i];
            }
            return grouped + "." + std::to_string(tenths % 10) + s.suffix;
        }
    return std::to_string(value);
}

TEST(GameUtilTest, ToShortRoundsTheExactValueAsItsPrintedExpansionDoes)
{
    std::vector<int64_t> values = {1000,   1050,   1150,   1250,      1350,      1949,      1950,         9950,
                                   99950,  999950, 999999, 1000000,   1050000,   999950000, 1234567890123LL,
                                   INT64_MAX, 1000000000050LL};
    // A fixed nonzero seed makes the xorshift sequence the same in every run, so a failing value
    // can be reproduced. Zero would stay zero through the shifts.
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 3000; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Every magnitude from thousands up, with the last digits often on a tie.
        const int digits = 4 + i % 15;
        // The modulus keeps the value below INT64_MAX, so the cast cannot turn it negative.
        int64_t v = static_cast<int64_t>(x % 9000000000000000000ULL);
        int64_t limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        // Adding limit / 10 guarantees at least the wanted number of digits: with digits = 4 the
        // result lies from 1000 to 10999. The largest limit is 10^18, so the sum still fits.
        v = v % limit + limit / 10;
        // Every third value gets 50 as its last two digits, for example 12345 becomes 12350, a
        // decimal tie in the K step.
        if (i % 3 == 0)
            v = v / 100 * 100 + 50;
        values.push_back(v);
    }
    for (int64_t v : values)
        EXPECT_EQ(GameUtil::ToShort(v), ShortByPrintedExpansion(v)) << v;
}

TEST(GameUtilTest, ToShortOfFloats)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Below 1000 the float is printed in its short form, with an exponent for very small or very
    // large negative values. From 1000 on the steps apply as for integers, judged on the float
    // actually stored.
    const Case cases[] = {
        {999.5f, "999.5"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1e-5f, "1E-05"},
        {-1e10f, "-1E+10"},
        {1000.0f, "1.0K"},
        {1240.0f, "1.2K"},
        {2.5e6f, "2.5M"},
        {1e12f, "1,000.0G"}, // the nearest float lies just below 10^12
        {1.5e12f, "1.5T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::ToShort(c.value), c.text) << c.value;
}

TEST(GameUtilTest, CoinToDiamond)
{
    struct Case
    {
        int64_t coin;
        int64_t diamonds;
    };
    // A thousand coins buy one diamond, fractions are dropped and the result is capped at 1000:
    // 1000999 reaches 1000 by division, 1001000 would give 1001 and is held at the cap.
    const Case cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1000999, 1000}, {1001000, 1000}, {5000000, 1000},
                          {INT64_MAX, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil::CoinToDiamond(c.coin), c.diamonds) << c.coin;
}

// Restores the device settings that the tests overwrite. The members read them while the fixture
// is constructed, which is before the test body can change anything.
class GameUtilDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        engine::Application::SetPlatform(platform_);
        engine::Application::SetSystemLanguage(language_);
        engine::Screen::SetCurrentSize(width_, height_, false);
    }

private:
    engine::RuntimePlatform platform_ = engine::Application::platform();
    engine::SystemLanguage language_ = engine::Application::systemLanguage();
    int width_ = engine::Screen::width();
    int height_ = engine::Screen::height();
};

TEST_F(GameUtilDeviceTest, IsChineseFollowsTheSystemLanguage)
{
    using L = engine::SystemLanguage;
    const std::pair<L, bool> cases[] = {
        {L::Chinese, true}, {L::ChineseSimplified, true}, {L::English, false}, {L::Unknown, false}};
    for (auto [lang, chinese] : cases)
    {
        engine::Application::SetSystemLanguage(lang);
        EXPECT_EQ(GameUtil::IsChinese(), chinese) << static_cast<int>(lang);
    }
}

TEST_F(GameUtilDeviceTest, ScreenShapeTests)
{
    struct Case
    {
        engine::RuntimePlatform platform;
        int width, height;
        bool notch, wide;
    };
    using P = engine::RuntimePlatform;
    // The notch test compares height / width with 2.05 and the width test compares width / height
    // with 0.72, both strictly.
    const Case cases[] = {
        {P::LinuxPlayer, 1080, 2340, true, false},  // 2.17 tall
        {P::LinuxPlayer, 1000, 2050, false, false}, // exactly 2.05 is no notch
        {P::Android, 1080, 2340, false, false},     // never on Android
        {P::LinuxPlayer, 750, 1334, false, false},
        {P::LinuxPlayer, 1536, 2048, false, true}, // 0.75 wide
        {P::LinuxPlayer, 720, 1000, false, false}, // exactly 0.72 is not too wide
    };
    for (const auto& c : cases)
    {
        engine::Application::SetPlatform(c.platform);
        engine::Screen::SetCurrentSize(c.width, c.height, false);
        EXPECT_EQ(GameUtil::HaveNotch(), c.notch) << c.width << "x" << c.height;
        EXPECT_EQ(GameUtil::IsTooWidth(), c.wide) << c.width << "x" << c.height;
    }
}

class GameUtilSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::Prefs::Open(testsupport::MakeTempDir("gameutil")); }
    void TearDown() override
    {
        // The volume is not part of the preference store, so closing the store would leave a muted
        // state for later tests.
        AudioManager::SetVolume(1.0f);
        engine::Prefs::Close();
    }
};

TEST_F(GameUtilSwitchTest, SwitchesAreOnByDefaultAndWaitForTheNextFlush)
{
    EXPECT_TRUE(GameUtil::SoundEnable());
    EXPECT_TRUE(GameUtil::VirateEnable());

    GameUtil::SetSoundEnable(false);
    EXPECT_EQ(AudioManager::volume(), 0.0f);
    GameUtil::SetVirateEnable(false);
    EXPECT_FALSE(GameUtil::SoundEnable());
    EXPECT_FALSE(GameUtil::VirateEnable());
    // The getters above already see the new values, yet the file has no rows: the setters change
    // the store in memory and leave writing to a later save.
    EXPECT_FALSE(ReadFileRow("SoundEnable").has_value());
    EXPECT_FALSE(ReadFileRow("VirateEnable").has_value());

    engine::Prefs::Save(); // what the next flushed write of anything does
    EXPECT_EQ(ReadFileRow("SoundEnable")->value, "0");
    EXPECT_EQ(ReadFileRow("VirateEnable")->value, "0");

    GameUtil::SetSoundEnable(true);
    EXPECT_TRUE(GameUtil::SoundEnable());
    EXPECT_EQ(AudioManager::volume(), 1.0f);

    // Anything above 0 is on.
    engine::Prefs::SetInt("VirateEnable", 5);
    EXPECT_TRUE(GameUtil::VirateEnable());
    engine::Prefs::SetInt("VirateEnable", -1);
    EXPECT_FALSE(GameUtil::VirateEnable());
}
} // namespace
