/*
 * Works out the language and folders of the host from environment variables, with fixed fallbacks.
 * Each folder is resolved on first request and then kept, so later changes to the environment go
 * unnoticed. The data and cache folders are created on disk, while the assets folders are only
 * named.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "engine/core/Debug.h"

namespace engine
{
namespace
{
std::filesystem::path& DataPath()
{
    static std::filesystem::path p;
    return p;
}

std::filesystem::path& AssetsPath()
{
    static std::filesystem::path p;
    return p;
}

// Takes an error code so that a failure is logged rather than thrown; callers still return the
// path.
void EnsureFolder(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec)
        Debug::LogError("Cannot create folder " + p.string() + ": " + ec.message());
}
} // namespace

SystemLanguage Application::LanguageFromLocale()
{
    // The first variable that is set and not empty decides alone: LC_ALL=en_US with LANG=zh_CN
    // gives English.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* v = std::getenv(var);
        if (v && *v)
            return std::string(v).rfind("zh", 0) == 0 ? SystemLanguage::ChineseSimplified : SystemLanguage::English;
    }
    return SystemLanguage::English;
}

const std::filesystem::path& Application::persistentDataPath()
{
    auto& p = DataPath();
    // Empty means not chosen yet, so a path set before the first call keeps the environment from
    // being consulted.
    if (p.empty())
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            p = std::filesystem::path(xdg) / "treadline";
        else if (home && *home)
            p = std::filesystem::path(home) / ".local/share/treadline";
        else
            p = std::filesystem::temp_directory_path() / "treadline";
        EnsureFolder(p);
    }
    return p;
}

void Application::SetPersistentDataPath(const std::filesystem::path& p)
{
    DataPath() = p;
    EnsureFolder(p);
}

const std::filesystem::path& Application::temporaryCachePath()
{
    static std::filesystem::path p;
    if (p.empty())
    {
        // The user id keeps users who share one temporary directory apart.
        p = std::filesystem::temp_directory_path() / ("treadline-cache-" + std::to_string(getuid()));
        EnsureFolder(p);
    }
    return p;
}

const std::filesystem::path& Application::assetsPath()
{
    auto& p = AssetsPath();
    if (p.empty())
    {
        const char* env = std::getenv("TREADLINE_ASSETS");
        p = (env && *env) ? std::filesystem::path(env) : std::filesystem::path(TREADLINE_SOURCE_DIR) / "assets";
    }
    return p;
}

// Setting an empty path makes the next assetsPath call resolve the default again.
void Application::SetAssetsPath(const std::filesystem::path& p) { AssetsPath() = p; }

std::filesystem::path Application::streamingAssetsPath() { return assetsPath() / "streaming"; }
} // namespace engine
