#pragma once
// The host activity that runs the engine on the phone: its debug flag ("isDebug") and the
// analytics sink ("logEvent"). Main thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::host
{
using EventParams = std::map<std::string, std::string>;

struct AnalyticsEvent
{
    std::string name;
    // nullopt: the caller passed no map (a null map on the phone), which is not an empty map.
    std::optional<EventParams> params;

    bool operator==(const AnalyticsEvent&) const = default;
};

class HostActivity
{
public:
    // A debug build of the app. Off by default, as a player's app is; the app's --debug turns it on.
    static bool isDebug();
    static void SetDebug(bool debug);

    // Records the event in memory and, once Host::SetDataFolder was called, appends it as one JSON
    // line to analytics.jsonl there: {"time":<UTC seconds>,"name":...,"params":{...} or null}.
    // The name is taken as given.
    static void logEvent(const std::string& name, const std::optional<EventParams>& params);

    // Every event since the last reset, in call order.
    static const std::vector<AnalyticsEvent>& loggedEvents();
    static void ClearLoggedEvents();

    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
};
} // namespace engine::host
