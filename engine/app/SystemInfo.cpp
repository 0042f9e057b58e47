/*
 * Answers questions about the host through SDL and POSIX calls, each with a fallback value so that
 * callers need not handle failure.
 */
#include "engine/app/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <SDL2/SDL.h>

namespace engine
{
int SystemInfo::systemMemorySize()
{
    int mb = SDL_GetSystemRAM();
    if (mb > 0)
        return mb;
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, so that pages times page size cannot overflow a 32-bit long.
    return pages > 0 && size > 0 ? static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024)) : 0;
}

int SystemInfo::processorCount()
{
    int n = SDL_GetCPUCount();
    return n > 0 ? n : 1;
}

std::string SystemInfo::operatingSystem()
{
    utsname u{};
    if (uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string SystemInfo::deviceName()
{
    // One byte is held back, so a shortened name still ends in zero.
    char host[256] = {0};
    if (gethostname(host, sizeof(host) - 1) != 0)
        return "unknown";
    return host;
}

std::string SystemInfo::deviceModel()
{
    utsname u{};
    if (uname(&u) != 0)
        return "PC";
    return std::string("PC (") + u.machine + ")";
}
} // namespace engine
