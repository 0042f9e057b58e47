/*
 * These tests drive the static HostActivity interface and check what it leaves in two places: an
 * in-memory list of events and a JSON-lines file in the data folder. The state belongs to the
 * process rather than to an object, so the fixture's reset before and after each test keeps one
 * test's events and flag out of the next. A test that expects output on disk sets the data folder
 * before logging, then reads the file back and compares it with the events sent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "engine/core/Debug.h"
#include "engine/host/HostActivity.h"

using engine::host::AnalyticsEvent;
using engine::host::EventParams;
using engine::host::Host;
using engine::host::HostActivity;

namespace
{
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path)
{
    // A file that cannot be opened makes the first getline fail, so a missing log reads as an
    // empty list rather than an error.
    std::vector<nlohmann::json> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line)); // throws, failing the test, on a bad line
    return lines;
}
} // namespace

using HostActivityTest = HostTest;

TEST_F(HostActivityTest, DebugFlagIsOffUntilSetAndResetClearsIt)
{
    EXPECT_FALSE(HostActivity::isDebug());
    HostActivity::SetDebug(true);
    EXPECT_TRUE(HostActivity::isDebug());
    // The flag is static, so without this reset a test that turned it on would leave it on for
    // later ones.
    Host::Reset();
    EXPECT_FALSE(HostActivity::isDebug());
}

TEST_F(HostActivityTest, EventsAreAppendedAsJsonLinesInCallOrder)
{
    engine::Clock::Set(1700000000);
    Host::SetDataFolder(dataDir);
    // The raw newline matters most: written unescaped it would split one event over two lines, and
    // both the parse and the count of four would fail.
    const std::string awkward = "say \"hi\"\\ then\nnew line\ttab";
    HostActivity::logEvent("Launch", std::nullopt);
    HostActivity::logEvent("合成_坦克", EventParams{{"等级", "十二"}, {"level", "12"}});
    HostActivity::logEvent(awkward, EventParams{{awkward, awkward}});
    // Empty parameters must stay distinct from absent ones: this event is written as an object
    // with no keys, while "Launch" gets null.
    HostActivity::logEvent("empty", EventParams{});

    auto lines = ReadLines(dataDir / HostActivity::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], "Launch");
    EXPECT_TRUE(lines[0]["params"].is_null());
    EXPECT_EQ(lines[0]["time"], 1700000000);
    EXPECT_EQ(lines[1]["name"], "合成_坦克");
    EXPECT_EQ(lines[1]["params"]["等级"], "十二");
    EXPECT_EQ(lines[1]["params"]["level"], "12");
    EXPECT_EQ(lines[2]["name"], awkward);
    EXPECT_EQ(lines[2]["params"][awkward], awkward);
    ASSERT_TRUE(lines[3]["params"].is_object());
    EXPECT_TRUE(lines[3]["params"].empty());

    // Chinese stays readable in the file rather than as \u escapes.
    EXPECT_THAT(ReadFile(dataDir / HostActivity::kAnalyticsFile), ::testing::HasSubstr("\"等级\":\"十二\""));

    std::vector<AnalyticsEvent> expected = {
        {"Launch", std::nullopt},
        {"合成_坦克", EventParams{{"等级", "十二"}, {"level", "12"}}},
        {awkward, EventParams{{awkward, awkward}}},
        {"empty", EventParams{}},
    };
    EXPECT_EQ(HostActivity::loggedEvents(), expected);
}

TEST_F(HostActivityTest, EventsBeforeTheFolderIsSetStayInMemoryOnly)
{
    HostActivity::logEvent("early", std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dataDir / HostActivity::kAnalyticsFile));

    Host::SetDataFolder(dataDir);
    // Setting the folder does not write out what was logged earlier, so the file gets one line
    // while memory holds both events.
    HostActivity::logEvent("late", std::nullopt);
    auto lines = ReadLines(dataDir / HostActivity::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "late");
    EXPECT_EQ(HostActivity::loggedEvents().size(), 2u);
}

TEST_F(HostActivityTest, AnEarlierRunsLinesAreKept)
{
    Host::SetDataFolder(dataDir);
    HostActivity::logEvent("first run", std::nullopt);
    // Reset stands in for a restart here, and the file outlives it, so the second run has to
    // append rather than truncate.
    Host::Reset();
    Host::SetDataFolder(dataDir);
    HostActivity::logEvent("second run", std::nullopt);
    auto lines = ReadLines(dataDir / HostActivity::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["name"], "second run");
}

TEST_F(HostActivityTest, BrokenUtf8IsReplacedNotFatal)
{
    Host::SetDataFolder(dataDir);
    // The literal is in two pieces because a hex escape takes every hex digit after it, and the
    // "b" of "byte" would become part of \xff.
    HostActivity::logEvent(std::string("bad\xff"
                                       "byte"),
                           EventParams{{"k", std::string("\xc3")}});
    auto lines = ReadLines(dataDir / HostActivity::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 1u);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, standing in for the one bad
    // byte.
    EXPECT_EQ(lines[0]["name"], "bad\xef\xbf\xbd"
                                "byte");
}

TEST_F(HostActivityTest, AnUnwritableFolderIsLoggedOnceAndEventsStillRecorded)
{
    // A plain file where the folder should be.
    auto blocker = dataDir / "blocker";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // folder is set.
    std::ofstream(blocker) << "x";
    Host::SetDataFolder(blocker);
    engine::LogCapture log;
    HostActivity::logEvent("a", std::nullopt);
    HostActivity::logEvent("b", std::nullopt);
    EXPECT_EQ(log.Count("analytics.jsonl"), 1);
    EXPECT_EQ(HostActivity::loggedEvents().size(), 2u);
}
