/*
 * Runs one play session from launch options to exit code. The order matters: options are applied,
 * graphics, input and the game's services start, and only then is the first scene loaded. Frames
 * are driven either by the loop here or by the runFrames service, and both share the same ending,
 * where the screenshot is taken before shutdown.
 */
#include "engine/app/Player.h"

#include <cmath>

#include "engine/app/FrameLimiter.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine
{
int RunPlayer(const LaunchOptions& options, const PlayerServices& services)
{
    ApplyLaunchOptions(options);
    App app;
    // An early return skips the normal ending, so this shuts the services down itself. The
    // shutdown service must therefore cope with graphics that failed to start.
    auto refuse = [&services](const std::string& reason)
    {
        Debug::LogError(reason);
        if (services.shutdown)
            services.shutdown();
        return 2;
    };
    // With noRender a failed start is accepted, even for a windowed run.
    if (services.startGraphics && !services.startGraphics(options) && !options.noRender)
    {
        // A window nobody can see would run on, invisibly, until killed.
        if (!options.headless)
            return refuse("No window could be opened (no display?): run with --headless to play without one");
        Debug::LogWarning("Running without drawing");
    }
    if (services.startInput)
        services.startInput();
    if (services.startGame)
        services.startGame(options);

    // As on the device, the game starts in the first scene of the build list.
    std::string scene = options.scene;
    const auto& buildScenes = SceneManager::BuildScenes();
    if (!scene.empty() && !SceneManager::CanLoadScene(scene))
    {
        std::string known;
        for (const std::string& s : buildScenes)
            known += (known.empty() ? "" : ", ") + s;
        return refuse("--scene: no scene named '" + scene + "'" +
                      (known.empty() ? std::string() : " (the game's scenes: " + known + ")"));
    }
    if (scene.empty())
        scene = buildScenes.empty() ? services.defaultScene : buildScenes.front();
    if (!scene.empty())
    {
        SceneManager::LoadScene(scene);
        SceneManager::ApplyPendingLoads(); // the first frame already runs in it
    }

    const bool fixedStep = options.headless;
    const double dt = 1.0 / 60.0;
    // Negative means no frame limit. A given frame count wins over seconds; headless seconds turn
    // into frames, so 2.5 s gives 150.
    long long frames = -1;
    if (options.frames)
        frames = *options.frames;
    else if (options.seconds && fixedStep)
        frames = std::llround(*options.seconds / dt);
    else if (fixedStep)
        frames = 60;
    const double stopAt = options.seconds && !fixedStep ? *options.seconds : -1;

    int code = 0;
    FrameLimiter limiter;
    double elapsed = 0;
    // A limit of zero skips the loop below and leaves the stepping to the service.
    if (services.runFrames)
        frames = 0;
    for (long long i = 0; (frames < 0 || i < frames) && !App::QuitRequested(); ++i)
    {
        // The limiter caps a step at 0.25 s, so a long stall adds only that much to elapsed.
        if (stopAt >= 0 && elapsed >= stopAt)
            break;
        double step = fixedStep ? dt : limiter.Wait(Application::targetFrameRate());
        if (!fixedStep && i == 0)
            step = dt; // the first frame has nothing to measure
        elapsed += step;
        app.Step(static_cast<float>(step));
    }
    if (services.runFrames)
        code = services.runFrames(app, options);

    // After a failed runFrames no picture is taken, so its exit code is returned unchanged.
    if (!options.screenshot.empty() && code == 0)
    {
        if (!services.screenshot || !services.screenshot(options.screenshot))
        {
            Debug::LogError("Screenshot not written: " + options.screenshot);
            code = 1;
        }
        else
            Debug::Log("Screenshot written: " + options.screenshot);
    }
    if (services.shutdown)
        services.shutdown();
    return code;
}
} // namespace engine
