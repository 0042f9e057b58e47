/*
 * Records each analytics event in memory and, when a data folder is set, also appends it to a file
 * there as one line of JSON. The event list, the debug flag and the last folder that failed share
 * one state object, which a reset replaces whole.
 */
#include "engine/host/HostActivity.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostInternal.h"

namespace engine::host
{
namespace
{
struct ActivityState
{
    bool debug = false;
    std::vector<AnalyticsEvent> events;
    // One complaint per folder, not one per event.
    std::optional<std::filesystem::path> failedFolder;
};

ActivityState& State()
{
    static ActivityState state;
    return state;
}

// Builds the line with ordered_json, which keeps time, name and params in the order they are
// added. The dump uses no indentation, and line breaks inside strings are escaped, so an event
// never spans two lines.
std::string EventLine(const AnalyticsEvent& event)
{
    nlohmann::ordered_json line;
    line["time"] = Clock::NowSeconds();
    line["name"] = event.name;
    if (event.params)
    {
        // Made an object explicitly, so an empty map is written as {} and stays distinct from
        // null.
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *event.params)
            params[key] = value;
        line["params"] = std::move(params);
    }
    else
    {
        line["params"] = nullptr;
    }
    // Keep Chinese text readable; a broken UTF-8 sequence becomes U+FFFD instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Append(const std::filesystem::path& folder, const std::string& line)
{
    auto& s = State();
    std::error_code ec;
    // The error is not checked here: if the folder is unusable, the open or write below fails and
    // is reported there.
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / HostActivity::kAnalyticsFile, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (out)
        return;
    // A later success does not clear failedFolder, so the same folder is reported again only after
    // another one has failed or after a reset.
    if (s.failedFolder != folder)
    {
        s.failedFolder = folder;
        Debug::LogError("host: cannot append to " + (folder / HostActivity::kAnalyticsFile).string());
    }
}
} // namespace

bool HostActivity::isDebug()
{
    return State().debug;
}

void HostActivity::SetDebug(bool debug)
{
    State().debug = debug;
}

void HostActivity::logEvent(const std::string& name, const std::optional<EventParams>& params)
{
    auto& s = State();
    // Stored before any file work, so the event is kept even if the append fails.
    s.events.push_back({name, params});
    if (const auto& folder = Host::dataFolder())
        Append(*folder, EventLine(s.events.back()));
}

const std::vector<AnalyticsEvent>& HostActivity::loggedEvents()
{
    return State().events;
}

void HostActivity::ClearLoggedEvents()
{
    State().events.clear();
}

namespace detail
{
void ResetActivity()
{
    State() = ActivityState{};
}
} // namespace detail
} // namespace engine::host
