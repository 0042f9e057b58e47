/*
 * Keeps one process-wide record of the API level and the description text, built on first use for
 * level 33. Setting the level rewrites both, while setting the text leaves the level alone, so the
 * two can disagree until the next level change or reset.
 */
#include "engine/host/DeviceInfo.h"

#include <utility>

#include "engine/host/HostInternal.h"

namespace engine::host
{
namespace
{
struct DeviceState
{
    int apiLevel = DeviceInfo::kDefaultApiLevel;
    std::string operatingSystem = DeviceInfo::DescribeAndroid(DeviceInfo::kDefaultApiLevel);
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}
} // namespace

int DeviceInfo::apiLevel()
{
    return State().apiLevel;
}

void DeviceInfo::SetApiLevel(int level)
{
    State().apiLevel = level;
    State().operatingSystem = DescribeAndroid(level);
}

const std::string& DeviceInfo::operatingSystem()
{
    return State().operatingSystem;
}

void DeviceInfo::SetOperatingSystem(std::string text)
{
    State().operatingSystem = std::move(text);
}

// A level missing from the table serves as its own version: 33 gives "Android OS 13 / API-33
// (TLHOST.1/330000)", 35 gives "Android OS 35 / API-35 (TLHOST.1/350000)".
std::string DeviceInfo::DescribeAndroid(int level)
{
    static const std::pair<int, const char*> versions[] = {
        {21, "5.0"}, {22, "5.1"}, {23, "6.0"}, {24, "7.0"}, {25, "7.1.1"}, {26, "8.0.0"}, {27, "8.1.0"},
        {28, "9"},   {29, "10"},  {30, "11"},  {31, "12"},  {32, "12"},    {33, "13"},    {34, "14"},
    };
    std::string version = std::to_string(level);
    for (const auto& [l, v] : versions)
        if (l == level)
            version = v;
    return "Android OS " + version + " / API-" + std::to_string(level) + " (TLHOST.1/" +
           std::to_string(level) + "0000)";
}

namespace detail
{
void ResetDevice()
{
    State() = DeviceState{};
}
} // namespace detail
} // namespace engine::host
