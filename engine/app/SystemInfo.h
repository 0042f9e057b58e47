#pragma once
// SystemInfo: facts about the machine the game runs on.
#include <string>

namespace engine
{
class SystemInfo
{
public:
    // Installed memory in megabytes (0 when unknown).
    static int systemMemorySize();
    static int processorCount();
    // "Linux 6.1.0-..." from uname.
    static std::string operatingSystem();
    static std::string deviceName();
    static std::string deviceModel();
};
} // namespace engine
