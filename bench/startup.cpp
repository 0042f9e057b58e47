// Cold start: the whole game process, from exec to its exit after the first home frame, headless
// (SDL's offscreen video and dummy audio drivers), as a player's launch runs it: the dynamic
// loader, the engine's start-up, the store's open, the home scene's load and its first frame drawn.
// The exit is in the figure too, so it is an upper bound of the time to the first frame.
// The GL driver keeps compiled shaders in a disk cache: "cache:0" runs with it off, so every
// shader is compiled afresh; "cache:1" with a warm cache of the benchmark's own. Each run opens the
// store the run before it saved, as a returning player's launch does.
// "cpu_ms" is the process's CPU time (all its threads), "rss_mb" its peak resident memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct Run
{
    bool ok = false;
    double wallMs = 0, cpuMs = 0, rssMb = 0;
};

Run Launch(const std::vector<std::string>& env, const fs::path& dataDir)
{
    std::vector<std::string> args = {TREADLINE_GAME, "--headless", "--scene",        "HomeScene", "--frames",
                                     "1",            "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Run run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0)
    {
        // The game's log is not the benchmark's output.
        if (int null = open("/dev/null", O_WRONLY); null >= 0)
        {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.rssMb = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_ColdStartToHomeFrame(benchmark::State& state)
{
    const bool warmCache = state.range(0) != 0;
    const fs::path root = fs::temp_directory_path() / ("treadline-bench-startup-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "data");
    fs::create_directories(root / "shaders");

    // The parent's environment, less anything that would change the driver's choices.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        std::string s = *e;
        if (s.rfind("SDL_VIDEODRIVER=", 0) == 0 || s.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
            s.rfind("MESA_SHADER_CACHE", 0) == 0 || s.rfind("MESA_GLSL_CACHE", 0) == 0)
            continue;
        env.push_back(s);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("MESA_SHADER_CACHE_DIR=" + (root / "shaders").string());
    if (!warmCache)
        env.push_back("MESA_SHADER_CACHE_DISABLE=true");

    // The first run makes the store (and warms the cache): not timed.
    if (!Launch(env, root / "data").ok)
    {
        state.SkipWithError("the game did not run");
        fs::remove_all(root, ec);
        return;
    }
    double cpuMs = 0, rssMb = 0;
    for (auto _ : state)
    {
        Run run = Launch(env, root / "data");
        if (!run.ok)
        {
            state.SkipWithError("the game failed");
            break;
        }
        state.SetIterationTime(run.wallMs / 1e3);
        cpuMs += run.cpuMs;
        rssMb = std::max(rssMb, run.rssMb);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    state.counters["rss_mb"] = rssMb;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_ColdStartToHomeFrame)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
} // namespace
