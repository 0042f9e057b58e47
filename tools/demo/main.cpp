// treadline_demo: the game with the engine's demo scenes ("UIDemo", "RenderTest") besides its own,
// for the automation scripts and golden images that drive them. The shipped game does not link them.
#include "core/startup/GameMain.h"
#include "engine/app/Player.h"
#include "tools/demo/RenderTestScene.h"
#include "tools/demo/UIDemoScene.h"

int main(int argc, char** argv)
{
    return treadline::RunGame(argc, argv, [](engine::PlayerServices& services) {
        engine::RegisterRenderTestScene();
        engine::RegisterUIDemoScene();
        // Without a project file (a bare engine checkout) the renderer's test scene.
        services.defaultScene = engine::kRenderTestScene;
    });
}
