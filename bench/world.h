#pragma once
// The game's world as the benchmarks start it: logging off, a fresh store of the benchmark's own
// under the temporary folder, an Android device, touch input, the project's settings and the
// loader of scene files. Pictures on registers the loaders of textures, sprites and fonts, for
// the benchmarks that draw or lay out what a player sees; the battle's runs go without, as they
// always did, so their figures stay comparable.
#include <filesystem>

#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/RenderLoaders.h"
#include "engine/store/Prefs.h"

namespace bench
{
enum class Pictures
{
    Off,
    On,
};

inline void OpenWorld(const char* storeName, Pictures pictures)
{
    engine::Debug::SetPrintEnabled(false);
    engine::Prefs::Open(std::filesystem::temp_directory_path() / storeName);
    engine::Prefs::DeleteAll();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Input::Install();
    if (pictures == Pictures::On)
        engine::RegisterRenderLoaders();
    engine::Project::LoadDefault();
    engine::Templates::InstallSceneLoader();
}
} // namespace bench
