// The tests' temp folders: removed when the process that made them exits, never by a forked child.
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// What the parent read back over the pipe. dir stays empty if the child ended before it wrote,
// which the test catches with its ASSERT_FALSE.
struct Seen
{
    std::string dir;
    bool keptThroughChildExit = false;
};

// Makes a folder in a child process that then exits normally. keep is the switch's value (null:
// unset); with forkChild the folder's process first forks a child of its own that exits normally.
Seen MakeInChild(const char* keep, bool forkChild)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // fork copies unflushed stdio buffers, and the child's exit would print that text a second
    // time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        if (keep != nullptr)
            setenv("TREADLINE_KEEP_TEMP", keep, 1);
        else
            unsetenv("TREADLINE_KEEP_TEMP");
        const std::string dir = testsupport::MakeTempDir("temp-dir-test").string();
        std::fflush(nullptr);
        char kept = 1;
        if (forkChild)
        {
            // The grandchild inherits the exit handlers registered so far and runs them in
            // std::exit, which is the case under test.
            pid_t grandchild = fork();
            if (grandchild == 0)
                std::exit(0);
            int status = 0;
            waitpid(grandchild, &status, 0);
            kept = fs::is_directory(dir) ? 1 : 0;
        }
        // The flag byte goes first and the path fills the rest, the order the parent reads in.
        // _exit skips the exit handlers, and its 4 fails the status check below.
        if (write(fds[1], &kept, 1) != 1 ||
            write(fds[1], dir.data(), dir.size()) != static_cast<ssize_t>(dir.size()))
            _exit(4);
        close(fds[1]);
        std::exit(0);
    }
    // With the parent's own write end still open, the read loop would never see end of file.
    close(fds[1]);
    Seen seen;
    char kept = 0;
    if (read(fds[0], &kept, 1) == 1)
    {
        seen.keptThroughChildExit = kept != 0;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            seen.dir.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Waiting here means the child's exit handlers have run before the caller looks for the
    // folder.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return seen;
}

TEST(TempDir, GoesAtTheExitOfTheProcessThatMadeIt)
{
    struct Case
    {
        const char* name;
        const char* keep;
        bool forkChild;
        bool kept;
    };
    const Case cases[] = {
        {"plain exit", nullptr, false, false},    {"a forked child exits first", nullptr, true, false},
        {"kept by the switch", "1", false, true}, {"switch off", "0", false, false},
        {"switch empty", "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Seen seen = MakeInChild(c.keep, c.forkChild);
        ASSERT_FALSE(seen.dir.empty());
        EXPECT_NE(seen.dir.find("treadline-temp-dir-test-"), std::string::npos) << seen.dir;
        // Without a forked child this holds trivially, because kept starts at 1.
        EXPECT_TRUE(seen.keptThroughChildExit) << "a forked child's exit removed its parent's folder";
        EXPECT_EQ(fs::exists(seen.dir), c.kept) << seen.dir;
        // Removes what the "1" case leaves behind. With an error code, remove_all reports failure
        // without throwing.
        std::error_code ec;
        fs::remove_all(seen.dir, ec);
    }
}
} // namespace
