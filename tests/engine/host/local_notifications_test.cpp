/*
 * These tests cover LocalNotifications as a simulated scheduler: channels are registered,
 * notifications are sent to them, and the status of each follows from the clock. The clock is
 * pinned, so tests move it by hand and can check the exact second at which a status changes. State
 * is shared through static calls and, once a data folder is set, mirrored in a JSON schedule file
 * that a later run reads back. A channel has to be registered before a notification can be sent to
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "engine/core/Debug.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/LocalNotifications.h"

using namespace engine::host;
using ::testing::ElementsAre;

namespace
{
constexpr int64_t kNow = 1700000000;

NotificationChannel DefaultChannel()
{
    return {"channel_id", "Default Channel", NotificationImportance::High, "Generic notifications"};
}

nlohmann::json ReadSchedule(const std::filesystem::path& dir)
{
    // With no file the stream yields nothing, and parsing empty input throws, so a schedule that
    // was not written fails the test.
    std::ifstream in(dir / LocalNotifications::kScheduleFile);
    return nlohmann::json::parse(in);
}
} // namespace

class LocalNotificationsTest : public HostTest
{
protected:
    void SetUp() override
    {
        // The base goes first for the reset and the fresh folder. Its TearDown puts the real clock
        // back, so none is needed here.
        HostTest::SetUp();
        engine::Clock::Set(kNow);
    }
};

TEST_F(LocalNotificationsTest, StatusFollowsTheClockAndCancelling)
{
    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    // 720 minutes is 43200 s, so the fire time is 1700043200.
    int id = LocalNotifications::SendNotification({"", "回来看看你的坦克吧", kNow + 720 * 60}, "channel_id");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
    // Stops one second short, at 1700043199. The single second added next makes clock and fire
    // time equal, and equal already counts as delivered.
    engine::Clock::Advance(720 * 60 - 1);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
    engine::Clock::Advance(1);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
    LocalNotifications::CancelNotification(id); // out of the shade too
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(id), NotificationStatus::Unknown);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(99), NotificationStatus::Unknown);

    // Due at kNow, which the clock has long passed, so by time alone it would be Delivered. API
    // level 22 overrides that, and the status becomes Unavailable.
    int second = LocalNotifications::SendNotification({"", "b", kNow}, "channel_id");
    EXPECT_EQ(second, 2) << "ids are not reused";
    DeviceInfo::SetApiLevel(22);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(second), NotificationStatus::Unavailable);
}

TEST_F(LocalNotificationsTest, ScriptedStatusesComeFirst)
{
    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    int a = LocalNotifications::SendNotification({"", "a", kNow + 60}, "channel_id");
    int b = LocalNotifications::SendNotification({"", "b", kNow + 60}, "channel_id");

    // Two kinds of script are set: a queue that is used up one answer per check, and a fixed
    // answer for a single id. The check on b comes first and takes its fixed answer without using
    // up the queue, so a still gets Delivered and then Unknown. With the queue empty, a falls back
    // to the clock and is Scheduled, while b keeps its fixed answer.
    LocalNotifications::ScriptNextStatuses({NotificationStatus::Delivered, NotificationStatus::Unknown});
    LocalNotifications::ScriptStatus(b, NotificationStatus::Unavailable);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(b), NotificationStatus::Unavailable);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(a), NotificationStatus::Delivered);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(a), NotificationStatus::Unknown);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(a), NotificationStatus::Scheduled);
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(b), NotificationStatus::Unavailable);

    LocalNotifications::ClearStatusScripts();
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(b), NotificationStatus::Scheduled);
    // Pins the numeric values, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(NotificationStatus::Unavailable), -1);
    EXPECT_EQ(static_cast<int>(NotificationStatus::Delivered), 2);
}

TEST_F(LocalNotificationsTest, ScheduleFileIsRewrittenOnEachChange)
{
    Host::SetDataFolder(dataDir);
    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    // Registering a channel is enough to write the file, before any notification exists.
    auto file = ReadSchedule(dataDir);
    ASSERT_EQ(file["channels"].size(), 1u);
    EXPECT_EQ(file["channels"][0]["id"], "channel_id");
    EXPECT_EQ(file["channels"][0]["name"], "Default Channel");
    // Importance is stored as a number, with High as 4.
    EXPECT_EQ(file["channels"][0]["importance"], 4);
    EXPECT_EQ(file["channels"][0]["description"], "Generic notifications");
    EXPECT_TRUE(file["notifications"].empty());

    int a = LocalNotifications::SendNotification({"", "指挥官，油料已满！", kNow + 1800}, "channel_id");
    int b = LocalNotifications::SendNotification({"t", "\"quoted\"\n", kNow + 60}, "channel_id");
    // An update keeps the id and the place in the list, and uses up no new id: after ids 1 and 2
    // the stored nextId is still 3.
    LocalNotifications::UpdateScheduledNotification(b, {"t2", "updated", kNow + 120}, "channel_id");
    file = ReadSchedule(dataDir);
    ASSERT_EQ(file["notifications"].size(), 2u);
    EXPECT_EQ(file["nextId"], 3);
    auto first = file["notifications"][0];
    EXPECT_EQ(first["id"], a);
    EXPECT_EQ(first["channelId"], "channel_id");
    EXPECT_EQ(first["title"], "");
    EXPECT_EQ(first["text"], "指挥官，油料已满！");
    EXPECT_EQ(first["fireTime"], kNow + 1800);
    // Only the length is checked, because the text itself depends on the machine's time zone.
    EXPECT_EQ(first["fireTimeLocal"].get<std::string>().size(), 19u); // YYYY-MM-DD HH:MM:SS
    EXPECT_EQ(file["notifications"][1]["title"], "t2");
    EXPECT_EQ(file["notifications"][1]["fireTime"], kNow + 120);

    LocalNotifications::CancelNotification(a);
    file = ReadSchedule(dataDir);
    ASSERT_EQ(file["notifications"].size(), 1u);
    EXPECT_EQ(file["notifications"][0]["id"], b);

    LocalNotifications::CancelAllNotifications();
    file = ReadSchedule(dataDir);
    EXPECT_TRUE(file["notifications"].empty());
    EXPECT_EQ(file["channels"].size(), 1u) << "channels outlive their notifications";
    // No temporary file may remain beside the schedule once the changes are written.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "notifications.json.tmp"));
}

TEST_F(LocalNotificationsTest, TheScheduleOfAnEarlierRunIsReadBack)
{
    Host::SetDataFolder(dataDir);
    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    LocalNotifications::SendNotification({"", "a", kNow + 60}, "channel_id");
    int b = LocalNotifications::SendNotification({"", "b", kNow + 600}, "channel_id");
    // Removes the first notification and leaves only id 2. An id taken from the list's size would
    // now be 2 again, so the 3 expected at the end shows that numbering carries on across runs.
    LocalNotifications::CancelNotification(1);
    auto before = LocalNotifications::notifications();

    // Reset empties memory but leaves the file, so what comes back below can only have been read
    // from disk by SetDataFolder.
    Host::Reset();
    EXPECT_TRUE(LocalNotifications::notifications().empty());
    Host::SetDataFolder(dataDir);
    EXPECT_EQ(LocalNotifications::notifications(), before);
    EXPECT_THAT(LocalNotifications::channels(), ElementsAre(DefaultChannel()));
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(b), NotificationStatus::Scheduled);
    EXPECT_EQ(LocalNotifications::SendNotification({"", "c", kNow}, "channel_id"), 3);
}

TEST_F(LocalNotificationsTest, AnUnreadableScheduleIsIgnored)
{
    // Written before the folder is set, because setting it is what loads the schedule. The log
    // capture has to exist by then too, to catch the warning.
    std::ofstream(dataDir / LocalNotifications::kScheduleFile) << "{ not json";
    engine::LogCapture log;
    Host::SetDataFolder(dataDir);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "notifications.json"));
    EXPECT_TRUE(LocalNotifications::notifications().empty());
    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    EXPECT_EQ(ReadSchedule(dataDir)["channels"].size(), 1u) << "the next change writes a good file";
}

TEST_F(LocalNotificationsTest, ChannelRules)
{
    engine::LogCapture log;
    // An unknown channel gives -1 and an error naming it, and nothing is added to the list.
    EXPECT_EQ(LocalNotifications::SendNotification({"", "a", kNow}, "missing"), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing"));
    EXPECT_TRUE(LocalNotifications::notifications().empty());

    LocalNotifications::RegisterNotificationChannel(DefaultChannel());
    // Registering an existing id updates that channel rather than adding a second. Name and
    // description change, but the importance stays High although Low is passed.
    LocalNotifications::RegisterNotificationChannel(
        {"channel_id", "Renamed", NotificationImportance::Low, "Other text"});
    ASSERT_EQ(LocalNotifications::channels().size(), 1u);
    EXPECT_EQ(LocalNotifications::channels()[0].name, "Renamed");
    EXPECT_EQ(LocalNotifications::channels()[0].description, "Other text");
    EXPECT_EQ(LocalNotifications::channels()[0].importance, NotificationImportance::High);

    // An update does not create anything: for an id that is not there it warns with the id and
    // leaves the list empty.
    LocalNotifications::UpdateScheduledNotification(42, {"", "x", kNow}, "channel_id");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "42"));
    EXPECT_TRUE(LocalNotifications::notifications().empty());
}
