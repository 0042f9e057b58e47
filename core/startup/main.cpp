// treadline: the game's entry point. It reads the command line, then hands the window, the renderer
// and input to the player loop (engine/app), which runs the frames.
#include <cstdio>
#include <string>

#include "core/data/models/SavedChoices.h"
#include "core/startup/EngineServices.h"
#include "core/startup/ScriptCommands.h"
#include "engine/app/CommandLine.h"
#include "engine/app/Player.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTestScene.h"
#include "engine/ui/ScriptRunner.h"
#include "engine/ui/UIDemoScene.h"

int main(int argc, char** argv)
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
    if (!options.script.empty())
        treadline::RegisterScriptCommands();
    if (!options.script.empty() && !engine::Script::Load(options.script, script, error))
    {
        std::fprintf(stderr, "treadline: %s\n", error.c_str());
        return 2;
    }

    engine::RegisterRenderTestScene();
    engine::RegisterUIDemoScene();

    engine::PlayerServices services;
    services.startGraphics = [](const engine::LaunchOptions& o)
    {
        engine::GraphicsConfig config;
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
        return false;
    };
    services.startInput = [] { engine::Input::Install(); };
    services.screenshot = [](const std::string& path) { return engine::Graphics::Screenshot(path); };
    services.startGame = [](const engine::LaunchOptions& o)
    {
        treadline::StartEngineServices(o);
        RepairSavedChoices();
    };
    services.shutdown = []
    {
        treadline::StopEngineServices();
        engine::Graphics::Shutdown();
    };
    if (!options.script.empty())
        services.runFrames = [&script](engine::App& app, const engine::LaunchOptions& o)
        {
            engine::ScriptRunOptions run;
            run.realTime = !o.headless;
            return engine::ScriptRunner::Run(script, app, run);
        };
    // Without a project file (a bare engine checkout) the renderer's test scene.
    services.defaultScene = engine::kRenderTestScene;
    return engine::RunPlayer(options, services);
}
