// The game's script commands: analytics events, log lines and saved values, passing and failing.
#include <gtest/gtest.h>

#include "core/data/models/MapModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/startup/ScriptCommands.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "engine/ui/ScriptRunner.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

// Each test opens its saved values in a temporary directory and starts with no logged events, so
// an expect line can only be met by what its own test saved or sent.
class ScriptCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("script-commands"));
        host::HostActivity::ClearLoggedEvents();
        // The commands must be known before a script is parsed, because the parser checks their
        // arguments, as the OnlyKey script below shows.
        treadline::RegisterScriptCommands();
    }
    void TearDown() override
    {
        treadline::UnregisterScriptCommands();
        host::HostActivity::ClearLoggedEvents();
        Prefs::Close();
    }
    // Parses and runs a script in one step. Text that doesn't parse fails the test with the
    // parser's own message, so a mistyped script isn't taken for a failing command.
    int Run(const std::string& text)
    {
        Script s;
        std::string error;
        if (!Script::Parse(text, "t", s, error))
        {
            ADD_FAILURE() << error;
            return -1;
        }
        return ScriptRunner::Run(s, app);
    }
    App app;
};

TEST_F(ScriptCommandsTest, SavedValuesAreWrittenAndComparedByTheirKind)
{
    // The kind is chosen from the value's text: 3 is read back as an int, 12.5 as a float and
    // Jungle as a string.
    EXPECT_EQ(Run("set-pref CurrTank 3\nset-pref LifeValue 12.5\nset-pref CurrMap Jungle\n"), ScriptRunner::kOk);
    EXPECT_EQ(Prefs::GetInt("CurrTank"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("LifeValue"), 12.5f);
    EXPECT_EQ(Prefs::GetString("CurrMap"), "Jungle");
    Prefs::SetString("Coin", "360"); // coins are saved as text

    struct Case
    {
        const char* line;
        int code;
        const char* reason; // in the error line when it fails
    };
    // Floats are compared with a tolerance: 12.50001 passes against the saved 12.5, while 12.6
    // doesn't. Coin shows that a number saved as text is still found and compared.
    const Case cases[] = {
        {"expect-pref CurrTank 3", ScriptRunner::kOk, nullptr},
        {"expect-pref LifeValue 12.50001", ScriptRunner::kOk, nullptr},
        {"expect-pref CurrMap Jungle", ScriptRunner::kOk, nullptr},
        {"expect-pref CurrTank 4", ScriptRunner::kFailed, "CurrTank is 3, not 4"},
        {"expect-pref LifeValue 12.6", ScriptRunner::kFailed, "LifeValue is 12.5"},
        {"expect-pref CurrMap Desert", ScriptRunner::kFailed, "CurrMap is 'Jungle', not 'Desert'"},
        {"expect-pref Missing 1", ScriptRunner::kFailed, "no saved value Missing"},
        {"expect-pref Coin 360", ScriptRunner::kOk, nullptr},
        {"expect-pref Coin 361", ScriptRunner::kFailed, "Coin is"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new capture for each case keeps an earlier case's error line from matching.
        LogCapture log;
        EXPECT_EQ(Run(std::string(c.line) + "\n"), c.code);
        if (c.reason)
        {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
        }
    }
}

TEST_F(ScriptCommandsTest, EventsAndLogLinesSinceStartUpAreFound)
{
    host::HostActivity::logEvent("play_level", std::nullopt);
    Debug::Log("battle hand-over: LevelSuccess");
    // The rest of the line, spaces included, is looked for inside the log lines, so "hand-over:
    // LevelSuccess" is found in the longer battle line.
    EXPECT_EQ(Run("expect-event play_level\nexpect-log hand-over: LevelSuccess\n"), ScriptRunner::kOk);
    LogCapture log;
    EXPECT_EQ(Run("expect-event play_Desert_2\n"), ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no event play_Desert_2 was sent"));
    EXPECT_EQ(Run("expect-log HeroDead\n"), ScriptRunner::kFailed);

    Script s;
    std::string error;
    EXPECT_FALSE(Script::Parse("set-pref OnlyKey\n", "t", s, error));
    EXPECT_EQ(error, "t:1: expected: set-pref KEY VALUE");
}
TEST_F(ScriptCommandsTest, AChapterIsPickedWithItsLevelList)
{
    // The level list was read for the first chapter; picking another one reads that one's.
    TankLevelModel::ResetInstance();
    MapModel::ResetInstance();
    EXPECT_EQ(TankLevelModel::GetInstance().AllLevels.size(), 10u);
    EXPECT_EQ(Run("set-chapter Snowfield\n"), ScriptRunner::kOk);
    EXPECT_EQ(Prefs::GetString("CurrMap"), "Snowfield");
    EXPECT_EQ(TankLevelModel::GetInstance().AllLevels.size(), 15u);

    LogCapture log;
    EXPECT_EQ(Run("set-chapter Moon\n"), ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no chapter Moon in the map table"));
    // A refused chapter leaves the earlier choice saved.
    EXPECT_EQ(Prefs::GetString("CurrMap"), "Snowfield");
    TankLevelModel::ResetInstance();
    MapModel::ResetInstance();
}
} // namespace
