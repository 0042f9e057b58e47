/*
 * Keeps channels, scheduled notifications and the id counter in one in-memory state and writes
 * them to a JSON file after a change that takes effect. Sending and updating look the channel up
 * first, so it has to be registered before either call. No timer is involved: a status is worked
 * out when asked for, by comparing the clock with the stored fire time, unless a scripted answer
 * applies. Loading rebuilds the state from the file and drops entries whose ids cannot be used.
 */
#include "engine/host/LocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/host/DeviceInfo.h"
#include "engine/host/Host.h"
#include "engine/host/HostInternal.h"
#include "engine/json/Json.h"

namespace engine::host
{
namespace
{
// One entry of the file: the notification plus what a person reading the file wants to see.
struct FileEntry
{
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    int64_t fireTime = 0;
    // For the reader alone: loading takes fireTime and ignores this text, so editing it in the
    // file moves nothing.
    std::string fireTimeLocal;

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("channelId", channelId);
        a("title", title);
        a("text", text);
        a("fireTime", fireTime);
        a("fireTimeLocal", fireTimeLocal);
    }
};

struct ScheduleFile
{
    int nextId = 1;
    std::vector<NotificationChannel> channels;
    std::vector<FileEntry> notifications;

    template <class A> void Fields(A& a)
    {
        a("nextId", nextId);
        a("channels", channels);
        a("notifications", notifications);
    }
};

// Ids far below INT_MAX, so counting on from a hand-edited file cannot overflow.
constexpr int kMaxId = 1 << 30;

struct NotificationsState
{
    int nextId = 1;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> notifications;
    // Scripted answers, by id here and as a queue below; neither is written to the file.
    std::map<int, NotificationStatus> fixedStatus;
    std::deque<NotificationStatus> nextStatuses;
};

NotificationsState& State()
{
    static NotificationsState state;
    return state;
}

std::string LocalText(int64_t utcSeconds)
{
    LocalDate d = Clock::ToLocal(utcSeconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

// Rebuilds the whole file from the state, so callers change the state first and save last. Without
// a data folder the schedule lives in memory only.
void Save()
{
    const auto& folder = Host::dataFolder();
    if (!folder)
        return;
    auto& s = State();
    ScheduleFile file;
    file.nextId = s.nextId;
    file.channels = s.channels;
    for (const auto& n : s.notifications)
        file.notifications.push_back({n.id, n.channelId, n.notification.title, n.notification.text,
                                      n.notification.fireTime, LocalText(n.notification.fireTime)});
    // The replace handler turns invalid UTF-8 in a title or text into the replacement character,
    // where the default one would throw.
    std::string text = ToJsonValue(file).dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
    detail::WriteFileAtomically(*folder / LocalNotifications::kScheduleFile, text);
}

// The pointer leads into the vector, so it must not be kept across adding or removing a
// notification.
ScheduledNotification* Find(int id)
{
    auto& list = State().notifications;
    auto it =
        std::find_if(list.begin(), list.end(), [id](const ScheduledNotification& n) { return n.id == id; });
    return it != list.end() ? &*it : nullptr;
}

bool ChannelExists(const std::string& channelId)
{
    const auto& channels = State().channels;
    return std::any_of(channels.begin(), channels.end(),
                       [&](const NotificationChannel& c) { return c.id == channelId; });
}
} // namespace

void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel)
{
    if (channel.id.empty())
    {
        Debug::LogError("notifications: a channel needs an id");
        return;
    }
    auto& channels = State().channels;
    auto it = std::find_if(channels.begin(), channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it == channels.end())
    {
        channels.push_back(channel);
    }
    else
    {
        // Importance is left out of the comparison, so a repeat that differs only there neither
        // changes the channel nor rewrites the file.
        if (it->name == channel.name && it->description == channel.description)
            return;
        it->name = channel.name;
        it->description = channel.description;
    }
    Save();
}

int LocalNotifications::SendNotification(const Notification& notification, const std::string& channelId)
{
    if (!ChannelExists(channelId))
    {
        Debug::LogError("notifications: no channel \"" + channelId + "\"; notification not scheduled");
        return -1;
    }
    auto& s = State();
    // Taken after the channel check, so a refused call uses up no id. Cancelling does not lower
    // the counter: send 1 and 2, cancel 2, and the next id is 3.
    int id = s.nextId++;
    s.notifications.push_back({id, channelId, notification});
    Save();
    return id;
}

NotificationStatus LocalNotifications::CheckScheduledNotificationStatus(int id)
{
    // A fixed answer leaves the queue alone: with one for id 5 and a single queued answer, asking
    // about 5 keeps the queue and asking about 2 uses it up. Both kinds are tried before the API
    // level, so scripts work on any level.
    auto& s = State();
    if (auto it = s.fixedStatus.find(id); it != s.fixedStatus.end())
        return it->second;
    if (!s.nextStatuses.empty())
    {
        NotificationStatus status = s.nextStatuses.front();
        s.nextStatuses.pop_front();
        return status;
    }
    if (DeviceInfo::apiLevel() < kMinApiLevelForStatus)
        return NotificationStatus::Unavailable;
    const ScheduledNotification* n = Find(id);
    if (n == nullptr)
        return NotificationStatus::Unknown;
    // The fire second itself counts as delivered: with fire time 100, a clock of 99 gives
    // Scheduled and 100 gives Delivered.
    return Clock::NowSeconds() >= n->notification.fireTime ? NotificationStatus::Delivered
                                                           : NotificationStatus::Scheduled;
}

void LocalNotifications::UpdateScheduledNotification(int id, const Notification& notification,
                                                     const std::string& channelId)
{
    ScheduledNotification* n = Find(id);
    if (n == nullptr)
    {
        Debug::LogWarning("notifications: no notification " + std::to_string(id) + " to update");
        return;
    }
    if (!ChannelExists(channelId))
    {
        Debug::LogError("notifications: no channel \"" + channelId + "\"; notification " +
                        std::to_string(id) + " not updated");
        return;
    }
    // Edited in place, so the id and the position in the list stay. A delivered notification given
    // a future fire time reads as Scheduled again.
    n->channelId = channelId;
    n->notification = notification;
    Save();
}

void LocalNotifications::CancelNotification(int id)
{
    auto& list = State().notifications;
    auto it =
        std::find_if(list.begin(), list.end(), [id](const ScheduledNotification& n) { return n.id == id; });
    if (it == list.end())
        return;
    list.erase(it);
    Save();
}

void LocalNotifications::CancelAllNotifications()
{
    auto& list = State().notifications;
    if (list.empty())
        return;
    // Channels and the id counter stay, so ids already handed out are not reused.
    list.clear();
    Save();
}

const std::vector<NotificationChannel>& LocalNotifications::channels()
{
    return State().channels;
}

const std::vector<ScheduledNotification>& LocalNotifications::notifications()
{
    return State().notifications;
}

void LocalNotifications::ScriptStatus(int id, NotificationStatus status)
{
    State().fixedStatus[id] = status;
}

void LocalNotifications::ScriptNextStatuses(std::vector<NotificationStatus> statuses)
{
    // Appended behind answers still waiting, not put in their place.
    for (auto s : statuses)
        State().nextStatuses.push_back(s);
}

void LocalNotifications::ClearStatusScripts()
{
    State().fixedStatus.clear();
    State().nextStatuses.clear();
}

namespace detail
{
void ResetNotifications()
{
    // Clears the scripts too, but does not save, so a schedule on disk is still there to be
    // loaded.
    State() = NotificationsState{};
}

void LoadNotifications()
{
    const auto& folder = Host::dataFolder();
    if (!folder)
        return;
    auto path = *folder / LocalNotifications::kScheduleFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parsed into a local first, so an unreadable file leaves the current state untouched.
    ScheduleFile file;
    std::string error;
    if (!FromJson(text.str(), file, &error))
    {
        Debug::LogWarning("notifications: ignoring unreadable " + path.string() + ": " + error);
        return;
    }
    auto& s = State();
    s.channels.clear();
    // ChannelExists looks at the list being filled here, so the first of two channels with the
    // same id is kept. Find does the same for notifications below.
    for (auto& c : file.channels)
        if (!c.id.empty() && !ChannelExists(c.id))
            s.channels.push_back(std::move(c));
    s.notifications.clear();
    // Guards against a stored counter that lags behind the entries: with ids 1 and 7 and a nextId
    // of 3, counting resumes at max(3, 8) = 8. A stored value out of range counts as 1.
    int maxId = 0;
    for (auto& e : file.notifications)
    {
        if (e.id <= 0 || e.id >= kMaxId || Find(e.id) != nullptr)
            continue;
        s.notifications.push_back({e.id, e.channelId, {e.title, e.text, e.fireTime}});
        maxId = std::max(maxId, e.id);
    }
    // Never hand out an id that is still in the file.
    s.nextId = std::max(file.nextId > 0 && file.nextId < kMaxId ? file.nextId : 1, maxId + 1);
}
} // namespace detail
} // namespace engine::host
