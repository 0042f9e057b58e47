// PluginManager's clock offset from a world-time service: asked on the manager's first frame,
// retried every 2 s of game time until one answer carries an integer "unixtime".
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/host/HttpRequest.h"
#include "engine/json/Json.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"

namespace
{
// The answer, read by field name; the rest of the body is ignored.
struct WorldTime
{
    int week_number = 0;
    std::optional<int64_t> unixtime;
    std::string timezone;

    template <class A> void Fields(A& a)
    {
        a("week_number", week_number);
        a("unixtime", unixtime);
        a("timezone", timezone);
    }
};

int64_t WholeSecondsSinceStartup()
{
    return static_cast<int64_t>(engine::Time::realtimeSinceStartup());
}
} // namespace

int64_t PluginManager::UnixTimeFrom1970() const
{
    return _unixTimeFrom1970 + WholeSecondsSinceStartup();
}

bool PluginManager::ApplyWorldTime(const std::string& body)
{
    WorldTime answer;
    if (!engine::FromJson(body, answer) || !answer.unixtime)
        return false;
    _unixTimeFrom1970 = *answer.unixtime - WholeSecondsSinceStartup();
    if (OnWorldTimeSucess)
    {
        engine::Action<> once = std::move(OnWorldTimeSucess);
        OnWorldTimeSucess = nullptr;
        once();
    }
    engine::Debug::Log(kWorldTimeLog + std::to_string(_unixTimeFrom1970));
    return true;
}

engine::Routine PluginManager::RequestWorldTime()
{
    const WorldTimeSettings settings = PlatformSettings::Current().worldTime;
    if (settings.baseUrl.empty())
    {
        engine::Debug::LogWarning("PluginManager: no world-time service configured; the device clock stays");
        co_return;
    }
    engine::host::HttpOptions options;
    options.timeoutMs = static_cast<long>(settings.timeoutMs);
    options.maxBodyBytes = static_cast<std::size_t>(settings.maxBodyBytes);
    const std::string url = settings.baseUrl + kWorldTimePath;
    for (;;)
    {
        engine::host::HttpRequest::Ptr request = engine::host::HttpRequest::Get(url, options);
        auto done = [request] { return request->isDone(); };
        engine::WaitAwaiter reply = engine::Until(done);
        co_await reply;
        const engine::host::HttpResult result = request->result();
        // HTTP errors, network errors, timeouts, oversized or unreadable bodies: all retried alike.
        if (result.ok() && ApplyWorldTime(result.body))
            co_return;
        engine::WaitAwaiter pause = engine::Seconds(kWorldTimeRetrySeconds);
        co_await pause;
    }
}
