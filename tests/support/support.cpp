#include "tests/support/support.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport
{
namespace
{
// Every folder made here, with the process that made it. A forked child inherits the list but
// must not remove its parent's folders when it exits: the parent goes on using them.
struct Made
{
    std::mutex mutex;
    std::vector<std::pair<pid_t, std::filesystem::path>> dirs;
};

// Never destroyed: the exit hook reads it after static destructors may have run.
Made& TheMade()
{
    static Made* made = new Made();
    return *made;
}

bool KeepTemp()
{
    const char* keep = std::getenv("TREADLINE_KEEP_TEMP");
    return keep != nullptr && *keep != '\0' && std::strcmp(keep, "0") != 0;
}

void RemoveMadeDirs()
{
    if (KeepTemp())
        return;
    Made& made = TheMade();
    std::lock_guard lock(made.mutex);
    const pid_t self = getpid();
    for (const auto& [owner, dir] : made.dirs)
    {
        std::error_code ec;
        if (owner == self)
            std::filesystem::remove_all(dir, ec);
    }
}

// Registered before main, so it runs after the exit hooks the code under test registers later
// (the store commits into its folder at exit).
const bool kRemoveAtExit = std::atexit(&RemoveMadeDirs) == 0;
} // namespace

std::filesystem::path MakeTempDir(const std::string& tag)
{
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("treadline-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (kRemoveAtExit)
    {
        Made& made = TheMade();
        std::lock_guard lock(made.mutex);
        made.dirs.emplace_back(getpid(), dir);
    }
    return dir;
}
} // namespace testsupport
