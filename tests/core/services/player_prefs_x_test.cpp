/*
 * Checks how PlayerPrefsX stores an int array as one base64 string in Prefs, and how it reads it
 * back. Each test gets its own store in a temporary directory, opened before it and closed after
 * it. Texts that cannot be decoded give an empty array and one logged error, while an absent key
 * gives an empty array silently.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/services/PlayerPrefsX.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"
#include "tests/core/data/store_file.h"
#include "tests/support/support.h"

using engine::Prefs;

namespace
{
class PlayerPrefsXTest : public ::testing::Test
{
protected:
    void SetUp() override { Prefs::Open(testsupport::MakeTempDir("prefsx")); }
    void TearDown() override { Prefs::Close(); }
};

TEST_F(PlayerPrefsXTest, IntArraysAsBase64Text)
{
    struct Case
    {
        std::vector<int> values;
        const char* text;
    };
    // The raw data is one type byte plus four bytes for each element. Two values make 9 bytes, so
    // 12 characters without padding; one value makes 5 bytes, so 8 characters ending in a single
    // "=".
    const Case cases[] = {
        {{3, 7}, "AQMAAAAHAAAA"},
        {{}, "AQ=="},
        {{-1}, "Af////8="},
        {{INT_MIN, INT_MAX}, "AQAAAID///9/"},
        {{258}, "AQIBAAA="},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(PlayerPrefsX::SetIntArray("k", c.values));
        EXPECT_EQ(Prefs::GetString("k"), c.text);
        // Reading starts from the literal text under a second key, so an error shared by writer
        // and reader cannot cancel itself out.
        Prefs::SetString("k2", c.text);
        EXPECT_EQ(PlayerPrefsX::GetIntArray("k2"), c.values);
    }
}

TEST_F(PlayerPrefsXTest, SetLeavesTheFlushToTheCaller)
{
    PlayerPrefsX::SetIntArray("Desert_fallbox", {1});
    EXPECT_FALSE(ReadFileRow("Desert_fallbox").has_value());
}

TEST_F(PlayerPrefsXTest, BadTextsReadAsEmptyWithAnError)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"AgEAAAA=", "k is not a Int32 array"},        // type byte 2, one element
        {"AQMAAA==", "Corrupt preference file for k"}, // 4 bytes: not 1 + 4n
        {"", "Corrupt preference file for k"},
        {"!!!!", "Corrupt preference file for k"},
        {"AQMAAAAHAAA", "Corrupt preference file for k"}, // cut short
        {"AQ==AQ==", "Corrupt preference file for k"},    // padding inside
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Prefs::SetString("k", c.text);
        // Created after SetString, so the single entry expected below can only come from the read.
        engine::LogCapture log;
        EXPECT_TRUE(PlayerPrefsX::GetIntArray("k").empty());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].message, c.error);
    }
}

TEST_F(PlayerPrefsXTest, AbsentKeyIsEmptyWithoutComplaint)
{
    engine::LogCapture log;
    EXPECT_TRUE(PlayerPrefsX::GetIntArray("missing").empty());
    EXPECT_TRUE(log.Entries().empty());
}
} // namespace
