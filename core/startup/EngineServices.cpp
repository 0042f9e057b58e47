#include "core/startup/EngineServices.h"

#include <cstdlib>
#include <filesystem>

#include "engine/app/CommandLine.h"
#include "engine/assets/Template.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/hostview/AdOverlay.h"
#include "engine/path/PathFinder.h"
#include "engine/render/RenderLoaders.h"
#include "engine/store/Prefs.h"

namespace treadline
{
void StartEngineServices(const engine::LaunchOptions& options)
{
    using namespace engine;
    std::error_code ec;
    if (std::filesystem::exists(Application::assetsPath() / "project.json", ec))
        Project::LoadDefault();
    Templates::InstallSceneLoader();
    RegisterRenderLoaders();

    Prefs::Open(Application::persistentDataPath());
    host::Host::SetDataFolder(Application::persistentDataPath());
    host::HostActivity::SetDebug(options.debug);
    // Headless runs play into SDL's dummy driver, as tests do.
    if (options.headless)
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::Init();
    // In a window the stand-in ad is drawn and waits for its close button.
    if (!options.headless)
        AdOverlay::Install();

    static bool hooked = false;
    if (hooked)
        return;
    hooked = true;
    // The phone's events reach the game at the start of a frame; path answers follow them.
    FrameHooks::Add(
        FramePhase::Input, [] { host::Host::Poll(Time::deltaTime(), Time::unscaledDeltaTime()); }, -10);
    PathFinder::InstallFrameHook();
}

void StopEngineServices() { engine::Prefs::Close(); }
} // namespace treadline
