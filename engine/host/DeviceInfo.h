#pragma once
// What the phone says about itself: its Android API level and the operating-system description
// text the engine reports (the form "Android OS 13 / API-33 (...)", which carries the level after
// its first "-").
#include <string>

namespace engine::host
{
class DeviceInfo
{
public:
    static constexpr int kDefaultApiLevel = 33;

    static int apiLevel();
    // Also rewrites the description to the standard form for that level.
    static void SetApiLevel(int level);

    static const std::string& operatingSystem();
    // Taken verbatim; the API level is left as it was (to try descriptions a parser must survive).
    static void SetOperatingSystem(std::string text);

    // "Android OS <version> / API-<level> (<build>)".
    static std::string DescribeAndroid(int level);
};
} // namespace engine::host
