/*
 * Drives the local notification manager through focus changes and checks what then sits in the
 * host's notification service: channels, texts, fire times and statuses. The fixture freezes the
 * clock at kNow and resets the host, so fire times can be compared exactly. Most tests fill the
 * manager's text list with MakeManager, send a focus loss or gain through the engine's world, and
 * read the service back. The manager is one shared object, so a test sets its list before the
 * focus changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/host/LocalNotifications.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"
#include "platform/notifications/LocalNotificationManager.h"

using engine::host::LocalNotifications;
using engine::host::Notification;
using engine::host::NotificationChannel;
using engine::host::NotificationImportance;
using engine::host::NotificationStatus;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
constexpr int64_t kNow = 1'700'000'000;

class NotificationsTest : public ::testing::Test
{
protected:
    // Runs before a test body first asks for the manager, so the settings override is in place
    // when the manager is made. The fixed seed makes anything drawn from engine::Random repeat
    // from run to run.
    void SetUp() override
    {
        engine::host::Host::Reset();
        engine::Clock::Set(kNow);
        engine::Random::InitState(7);
        PlatformSettings settings;
        settings.worldTime.baseUrl = ""; // the manager made below must not reach the internet
        PlatformSettings::Override(settings);
    }
    // The host, the settings and the clock are process-wide, so they are put back here; otherwise
    // a later test in the same executable would start with the frozen clock or the overridden
    // settings.
    void TearDown() override
    {
        engine::host::Host::Reset();
        PlatformSettings::Reload();
        engine::Clock::UseReal();
    }

    // As the start-up leaves it: the texts, no titles.
    LocalNotificationManager* MakeManager(std::vector<std::string> texts = {"come back", "your tanks wait"})
    {
        // Instance() hands back a shared object whose list may already hold entries. Clearing it
        // first makes the list exactly the given texts, and an empty vector leaves it empty.
        LocalNotificationManager* m = LocalNotificationManager::Instance();
        m->randomNotifications.clear();
        for (auto& t : texts)
            m->randomNotifications.push_back({"", t});
        return m;
    }

    // Focus goes through the world's broadcast instead of a direct call on the manager, so these
    // tests also cover that the manager receives the message.
    static void LoseFocus() { engine::World::SendApplicationFocus(false); }
    static void RegainFocus() { engine::World::SendApplicationFocus(true); }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so an engine app
    // exists for the whole of a test.
    engine::App app;
};

const NotificationChannel kChannel{"channel_id", "Default Channel", NotificationImportance::High,
                                   "Generic notifications"};
} // namespace

TEST_F(NotificationsTest, LosingFocusSchedulesOneTextTwelveHoursAheadOnTheDefaultChannel)
{
    MakeManager({"only text"});
    LoseFocus();

    EXPECT_THAT(LocalNotifications::channels(), ElementsAre(kChannel));
    ASSERT_EQ(LocalNotifications::notifications().size(), 1u);
    const auto& n = LocalNotifications::notifications()[0];
    EXPECT_EQ(n.channelId, "channel_id");
    // The default delay is 720 minutes and fire times are in seconds: 720 * 60 = 43200, so the
    // expected time is 1700043200.
    EXPECT_EQ(n.notification, (Notification{"", "only text", kNow + 720 * 60}));
    EXPECT_EQ(LocalNotifications::CheckScheduledNotificationStatus(n.id), NotificationStatus::Scheduled);
}

TEST_F(NotificationsTest, RegainingFocusCancelsEveryNotificationOfTheApp)
{
    MakeManager();
    LoseFocus();
    // This one does not come from the manager and is due at kNow + 60. With the clock at kNow +
    // 120 it is past its time while the manager's own is still ahead, so the cancel must cover
    // both.
    LocalNotifications::SendNotification({"", "from elsewhere", kNow + 60}, "channel_id");
    engine::Clock::Set(kNow + 120); // one of them is already in the shade
    ASSERT_EQ(LocalNotifications::notifications().size(), 2u);

    RegainFocus();
    EXPECT_THAT(LocalNotifications::notifications(), IsEmpty());
}

TEST_F(NotificationsTest, EveryTextCanBeDrawn)
{
    const std::vector<std::string> texts = {"t1", "t2", "t3", "t4", "t5", "t6"};
    MakeManager(texts);
    std::set<std::string> drawn;
    // With an even draw, the chance that a given text is missed 200 times is (5/6)^200, about
    // 1.5e-16. Regaining focus empties the service on each pass, so index 0 is the text just
    // drawn.
    for (int i = 0; i < 200; ++i)
    {
        LoseFocus();
        ASSERT_EQ(LocalNotifications::notifications().size(), 1u);
        drawn.insert(LocalNotifications::notifications()[0].notification.text);
        RegainFocus();
    }
    EXPECT_EQ(drawn, std::set<std::string>(texts.begin(), texts.end()));
}

TEST_F(NotificationsTest, EmptyListSchedulesNothing)
{
    MakeManager({});
    LoseFocus();
    EXPECT_THAT(LocalNotifications::notifications(), IsEmpty());
    // With no text to send, the manager must stop before it registers the channel, not just before
    // it sends.
    EXPECT_THAT(LocalNotifications::channels(), IsEmpty());
}

// The service's answers for the new id decide what happens to it. The test asks the same queue
// afterwards, which shows how many answers the manager took.
TEST_F(NotificationsTest, StatusOfTheNewIdSettlesIt)
{
    struct Case
    {
        const char* name;
        std::vector<NotificationStatus> answers;
        size_t scheduled;                         // notifications left
        std::vector<NotificationStatus> leftOver; // answers the manager did not take
    };
    using S = NotificationStatus;
    // The answers are taken one per question, and the rows fix the order of the questions:
    // Scheduled, then Delivered, then Unknown. In the second row Unknown fails the first question
    // and Delivered meets the second, so one answer is left. In the last row Delivered is not
    // Scheduled, Scheduled is not Delivered, and the third answer, Unknown, causes the second
    // send.
    const Case cases[] = {
        {"scheduled: updated in place", {S::Scheduled, S::Delivered, S::Unknown}, 1, {S::Delivered, S::Unknown}},
        {"delivered: cancelled", {S::Unknown, S::Delivered, S::Scheduled}, 0, {S::Scheduled}},
        {"unknown: sent once more", {S::Unknown, S::Unknown, S::Unknown}, 2, {}},
        {"unavailable: left alone", {S::Unavailable, S::Unavailable, S::Unavailable}, 1, {}},
        {"delivered, then unknown: sent once more", {S::Delivered, S::Scheduled, S::Unknown}, 2, {}},
    };
    for (const Case& c : cases)
    {
        // SetUp runs once for the whole table, so each row resets the host itself; otherwise
        // notifications of earlier rows would add to the count.
        engine::host::Host::Reset();
        engine::Clock::Set(kNow);
        MakeManager({"text"});
        LocalNotifications::ScriptNextStatuses(c.answers);
        LoseFocus();

        EXPECT_EQ(LocalNotifications::notifications().size(), c.scheduled) << c.name;
        for (const auto& n : LocalNotifications::notifications())
            EXPECT_EQ(n.notification, (Notification{"", "text", kNow + 720 * 60})) << c.name;
        std::vector<NotificationStatus> rest;
        for (size_t i = 0; i < c.leftOver.size(); ++i)
            rest.push_back(LocalNotifications::CheckScheduledNotificationStatus(1));
        EXPECT_EQ(rest, c.leftOver) << c.name;
        LocalNotifications::ClearStatusScripts();
    }
}

TEST_F(NotificationsTest, DebugHostBuildRemindsAfterThirtyMinutes)
{
    // Must come before NativeDebug() is asked below, since that answer decides whether the delay
    // drops from 720 to 30 minutes.
    engine::host::HostActivity::SetDebug(true);
    LocalNotificationManager* m = MakeManager({"text"});
    // The start-up's rule for a debug host.
    if (PluginManager::Instance()->NativeDebug())
        m->showMinutes = LocalNotificationManager::kDebugShowMinutes;
    LoseFocus();

    ASSERT_EQ(LocalNotifications::notifications().size(), 1u);
    EXPECT_EQ(LocalNotifications::notifications()[0].notification.fireTime, kNow + 30 * 60);
}

TEST_F(NotificationsTest, OffThePhoneNothingIsRegisteredScheduledOrCancelled)
{
    // Placed before the platform switch, so there is a channel and a notification that a cancel on
    // focus gain could wrongly remove.
    LocalNotifications::RegisterNotificationChannel(kChannel);
    LocalNotifications::SendNotification({"", "kept", kNow + 60}, "channel_id");
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    LocalNotificationManager* m = MakeManager();

    LoseFocus();
    // A direct send with its own channel must be ignored as well: neither "other_channel" nor
    // "direct" may show up below.
    m->SendNotification("t", "direct", 5, "other_channel", "Other");
    RegainFocus();

    EXPECT_THAT(LocalNotifications::channels(), ElementsAre(kChannel));
    ASSERT_EQ(LocalNotifications::notifications().size(), 1u);
    EXPECT_EQ(LocalNotifications::notifications()[0].notification.text, "kept");
}

TEST_F(NotificationsTest, ManagerIsOnePersistentObject)
{
    LocalNotificationManager* m = LocalNotificationManager::Instance();
    EXPECT_EQ(LocalNotificationManager::Instance(), m);
    EXPECT_EQ(m->gameObject()->name, "[LocalNotificationManager]");
    EXPECT_EQ(m->showMinutes, 720);

    engine::GameObject* other = engine::GameObject::Create("Another");
    other->AddComponent<LocalNotificationManager>();
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    // The expected result is that a second manager takes its whole GameObject with it within one
    // frame.
    engine::Ref<engine::GameObject> otherRef(other);
    app.Step(1.0f / 60.0f);
    EXPECT_FALSE(otherRef);

    m->randomNotifications = {{"", "text"}};
    engine::SceneManager::RegisterScene("NotificationsNextScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("NotificationsNextScene");
    app.StepFrames(2);
    ASSERT_EQ(LocalNotificationManager::Instance(), m);
    LoseFocus();
    EXPECT_EQ(LocalNotifications::notifications().size(), 1u) << "one manager answers, after the load too";
}
