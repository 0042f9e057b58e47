/*
 * Runs the game from command line to exit code. It parses the options, loads an optional script,
 * then fills a set of callbacks for graphics, input, startup and shutdown and hands them to the
 * engine's player. Bad arguments or a bad script end the run with 2 before the player starts, and
 * a help request ends it with 0.
 */
#include "core/startup/GameMain.h"

#include <cstdio>
#include <string>

#include "core/data/models/SavedChoices.h"
#include "core/startup/EngineServices.h"
#include "core/startup/ScriptCommands.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Player.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/ui/ScriptRunner.h"

namespace treadline
{
int RunGame(int argc, char** argv, const std::function<void(engine::PlayerServices&)>& beforeRun)
{
    engine::LaunchOptions options;
    std::string error;
    if (!engine::ParseCommandLine(argc, argv, options, error))
    {
        std::fprintf(stderr, "treadline: %s\n%s", error.c_str(), engine::CommandLineUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(engine::CommandLineUsage(), stdout);
        return 0;
    }

    // A script that does not parse stops here, before any window opens.
    engine::Script script;
    // Commands are registered before the script is loaded, and only when one was named.
    if (!options.script.empty())
        RegisterScriptCommands();
    if (!options.script.empty() && !engine::Script::Load(options.script, script, error))
    {
        std::fprintf(stderr, "treadline: %s\n", error.c_str());
        return 2;
    }

    // These assignments only store the callbacks; none is called in this function.
    engine::PlayerServices services;
    services.startGraphics = [](const engine::LaunchOptions& o)
    {
        engine::GraphicsConfig config;
        // noRender is tested first, so it wins when headless is set as well.
        config.mode = o.noRender   ? engine::GraphicsMode::Null
                      : o.headless ? engine::GraphicsMode::Offscreen
                                   : engine::GraphicsMode::Window;
        config.width = o.width;
        config.height = o.height;
        if (engine::Graphics::Init(config))
            return true;
        // No GL: keep running on the null renderer.
        config.mode = engine::GraphicsMode::Null;
        engine::Graphics::Init(config);
        // False reports that the requested mode failed, even though the null renderer has been set
        // up by now.
        return false;
    };
    services.startInput = [] { engine::Input::Install(); };
    services.screenshot = [](const std::string& path) { return engine::Graphics::Screenshot(path); };
    services.startGame = [](const engine::LaunchOptions& o)
    {
        // StartEngineServices opens Prefs, so the store is open before RepairSavedChoices runs.
        StartEngineServices(o);
        RepairSavedChoices();
    };
    services.shutdown = []
    {
        // Prefs is closed, committing unsaved progress, before graphics goes down.
        StopEngineServices();
        engine::Graphics::Shutdown();
    };
    // Without a script runFrames keeps its default. Capturing script by reference works because it
    // is a local that outlives the RunPlayer call below.
    if (!options.script.empty())
        services.runFrames = [&script](engine::App& app, const engine::LaunchOptions& o)
        {
            engine::ScriptRunOptions run;
            // Headless scripts do not run in real time; windowed ones do.
            run.realTime = !o.headless;
            return engine::ScriptRunner::Run(script, app, run);
        };
    // Called after the defaults are in place, so the caller can replace any of them; an empty
    // function is skipped.
    if (beforeRun)
        beforeRun(services);
    return engine::RunPlayer(options, services);
}
} // namespace treadline
