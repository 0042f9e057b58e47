#pragma once
// A script played in this process exactly as the game's --script run plays it (same command line,
// same simulated touches), so a test can read what the script cannot: the saved store and the
// analytics events with their parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/startup/GameMain.h"
#include "engine/app/Player.h"
#include "engine/core/App.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "engine/ui/ScriptRunner.h"
#include "tests/support/support.h"

namespace e2etest
{
struct ScriptRun
{
    int exitCode = -1;
    // Every analytics event of the run, in order.
    std::vector<engine::host::AnalyticsEvent> events;
    // The run's folder: the save in data/, the screenshots below it.
    std::filesystem::path dataDir;

    int Count(const std::string& name) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.name == name;
        return n;
    }
    // The parameters of the n-th event of that name (empty when there is none).
    engine::host::EventParams Params(const std::string& name, int nth = 0) const
    {
        for (const auto& e : events)
            if (e.name == name && nth-- == 0)
                return e.params.value_or(engine::host::EventParams{});
        return {};
    }
};

// Runs the game headless from a fresh save with the given flags (add "--no-render" for the null
// renderer), in a folder of its own. frames (may be empty: the --script among the flags runs) plays
// it, its result the exit code; atStart and atEnd (either may be empty) run before the first frame
// and after the last, while the store is open.
inline ScriptRun RunGameWith(std::vector<std::string> flags, const std::function<int(engine::App&)>& frames,
                             const std::function<void(engine::App&)>& atEnd = {},
                             const std::function<void(engine::App&)>& atStart = {})
{
    ScriptRun run;
    run.dataDir = testsupport::MakeTempDir("e2e");
    std::vector<std::string> args = {"treadline", "--headless", "--data-dir", run.dataDir.string() + "/data"};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // Screenshots land in the run's own folder, not in the source tree.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(run.dataDir);
    run.exitCode = treadline::RunGame(static_cast<int>(argv.size()), argv.data(), [&](engine::PlayerServices& s) {
        auto script = s.runFrames;
        s.runFrames = [script, &run, &frames, &atEnd, &atStart](engine::App& app, const engine::LaunchOptions& o) {
            if (atStart)
                atStart(app);
            int code = frames ? frames(app) : script(app, o);
            run.events = engine::host::HostActivity::loggedEvents();
            if (atEnd)
                atEnd(app);
            return code;
        };
    });
    std::filesystem::current_path(cwd);
    return run;
}

// tests/scripts/<script> of the source tree.
inline std::string ScriptPath(const std::string& script)
{
    return std::string(TREADLINE_SOURCE_DIR) + "/tests/scripts/" + script;
}

// Runs tests/scripts/<script> the same way. With "--no-render" among the flags it plays a copy
// without the screenshot lines (taking a picture reads the last frame and plays none, so the run
// is the same).
inline ScriptRun RunScript(const std::string& script, std::vector<std::string> flags,
                           const std::function<void(engine::App&)>& atEnd = {},
                           const std::function<void(engine::App&)>& atStart = {})
{
    std::string path = ScriptPath(script);
    if (std::find(flags.begin(), flags.end(), "--no-render") != flags.end())
    {
        std::ifstream in(path);
        path = (testsupport::MakeTempDir("e2e-script") / script).string();
        std::ofstream out(path);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("screenshot ", 0) != 0 && line.rfind("expect-no-placeholder", 0) != 0)
                out << line << "\n";
    }
    flags.insert(flags.begin(), {"--script", path});
    return RunGameWith(flags, {}, atEnd, atStart);
}
} // namespace e2etest
