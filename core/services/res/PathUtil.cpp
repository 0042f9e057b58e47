/*
 * Builds the loader's base path texts from the application's folders and caches each in a
 * function-local static, so a repeated call compares folders instead of building a string.
 */
#include "core/services/res/PathUtil.h"

#include <filesystem>

#include "engine/core/Application.h"

namespace
{
// One cached text per base path, rebuilt only when its folder changes.
struct Cached
{
    std::filesystem::path folder;
    std::string text;
    bool made = false;
};

const std::string& Refresh(Cached& c, const std::filesystem::path& folder, const char* scheme)
{
    // The made flag forces the first build even for an empty folder, which would equal the
    // default-constructed one.
    if (!c.made || c.folder != folder)
    {
        c.folder = folder;
        c.text = std::string(scheme) + folder.string() + "/";
        c.made = true;
    }
    return c.text;
}
} // namespace

const std::string& ResPathUtil::streamingAssetPath()
{
    static Cached c;
    return Refresh(c, engine::Application::streamingAssetsPath(), "");
}

const std::string& ResPathUtil::persistentDataPath()
{
    static Cached c;
    return Refresh(c, engine::Application::persistentDataPath(), "file://");
}

const std::string& ResPathUtil::temporaryCachePath()
{
    static Cached c;
    return Refresh(c, engine::Application::temporaryCachePath(), "file://");
}

std::string ResPathUtil::persistentDataFolder() { return engine::Application::persistentDataPath().string(); }
