#pragma once
// The phone's local-notifications service, stood in for: channels, notifications scheduled for a
// fire time, their status by id, update, cancel one, cancel all. The schedule (channels included)
// is kept in notifications.json in the data folder, rewritten on each change and read back when
// the folder is set, as the phone keeps its schedule across runs of the app. Main thread only.
//
// A notification is Scheduled until the wall clock (engine::Clock) reaches its fire time, then
// Delivered (it sits in the notification shade) until cancelled. Ids never seen, or cancelled, are
// Unknown; below API level 23 the service cannot tell and answers Unavailable. Tests can script
// the answers.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::host
{
// Android's importance levels.
enum class NotificationImportance
{
    None = 0,
    Min = 1,
    Low = 2,
    Default = 3,
    High = 4,
};

enum class NotificationStatus
{
    Unavailable = -1,
    Unknown = 0,
    Scheduled = 1,
    Delivered = 2,
};

struct NotificationChannel
{
    std::string id;
    std::string name;
    NotificationImportance importance = NotificationImportance::Default;
    std::string description;

    bool operator==(const NotificationChannel&) const = default;
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("importance", importance);
        a("description", description);
    }
};

struct Notification
{
    std::string title;
    std::string text;
    int64_t fireTime = 0; // UTC seconds

    bool operator==(const Notification&) const = default;
    template <class A> void Fields(A& a)
    {
        a("title", title);
        a("text", text);
        a("fireTime", fireTime);
    }
};

struct ScheduledNotification
{
    int id = 0;
    std::string channelId;
    Notification notification;

    bool operator==(const ScheduledNotification&) const = default;
};

class LocalNotifications
{
public:
    static constexpr const char* kScheduleFile = "notifications.json";
    static constexpr int kMinApiLevelForStatus = 23;

    // Registering an id again renames and redescribes the channel; its importance stays, as on
    // Android, where only the user may change it once the channel exists.
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // The new notification's id (1, 2, ...), or -1 (nothing scheduled) for an unregistered channel.
    static int SendNotification(const Notification& notification, const std::string& channelId);
    static NotificationStatus CheckScheduledNotificationStatus(int id);
    // Replaces the notification of that id (scheduled or delivered); an unknown id is logged.
    static void UpdateScheduledNotification(int id, const Notification& notification,
                                            const std::string& channelId);
    // Scheduled or delivered alike.
    static void CancelNotification(int id);
    static void CancelAllNotifications();

    static const std::vector<NotificationChannel>& channels();
    // Scheduled and delivered notifications, by id.
    static const std::vector<ScheduledNotification>& notifications();

    // Tests. An id's fixed answer overrides everything for that id; otherwise the queued answers
    // are used one per status query, before the service's own.
    static void ScriptStatus(int id, NotificationStatus status);
    static void ScriptNextStatuses(std::vector<NotificationStatus> statuses);
    static void ClearStatusScripts();
};
} // namespace engine::host
