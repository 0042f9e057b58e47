/*
 * Keeps one process-wide copy of the platform settings, filled from JSON on first use or directly
 * by an override. File values and overrides both pass through Sanitise before they reach the slot,
 * while Load() only returns a value and leaves the slot alone. Current() returns a reference into
 * the slot, so copy whatever must outlive a later Override() or Reload().
 */
#include "platform/ads/PlatformSettings.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/json/Json.h"

namespace
{
// Empty means "not loaded yet". Being local to the function, the slot is built at the first call,
// whichever file makes it.
std::optional<PlatformSettings>& Slot()
{
    static std::optional<PlatformSettings> settings;
    return settings;
}

// Out-of-range limits would turn the request into one that never ends or never fits.
void Sanitise(WorldTimeSettings& w, const std::string& where)
{
    if (w.timeoutMs <= 0)
    {
        engine::Debug::LogWarning(where + ": worldTime.timeoutMs must be positive; using the default");
        w.timeoutMs = WorldTimeSettings::kDefaultTimeoutMs;
    }
    if (w.maxBodyBytes <= 0)
    {
        engine::Debug::LogWarning(where + ": worldTime.maxBodyBytes must be positive; using the default");
        w.maxBodyBytes = WorldTimeSettings::kDefaultMaxBodyBytes;
    }
    while (!w.baseUrl.empty() && w.baseUrl.back() == '/')
        w.baseUrl.pop_back();
}
} // namespace

std::filesystem::path PlatformSettings::DefaultPath()
{
    return engine::Application::assetsPath() / "settings" / "platform.json";
}

PlatformSettings PlatformSettings::Load(const std::filesystem::path& file)
{
    PlatformSettings settings;
    const std::string where = "PlatformSettings " + file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        engine::Debug::LogWarning(where + ": cannot read; using defaults");
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // After a failed parse a fresh object is returned, because `settings` was already open to the
    // parser's writes.
    if (!engine::FromJson(text.str(), settings, &error))
    {
        engine::Debug::LogError(where + ": " + error + "; using defaults");
        return PlatformSettings{};
    }
    if (!error.empty())
        engine::Debug::LogWarning(where + ": " + error);
    Sanitise(settings.worldTime, where);
    return settings;
}

const PlatformSettings& PlatformSettings::Current()
{
    auto& slot = Slot();
    if (!slot)
        slot = Load(DefaultPath());
    return *slot;
}

void PlatformSettings::Override(PlatformSettings settings)
{
    Sanitise(settings.worldTime, "PlatformSettings override");
    Slot() = std::move(settings);
}

void PlatformSettings::Reload()
{
    Slot().reset();
}
