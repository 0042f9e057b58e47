#pragma once
// The game's entry point as a function: reads the command line, then hands the window, the renderer
// and input to the player loop (engine/app), which runs the frames. The game's main calls it as it
// is; the demo build first adds its scenes through beforeRun.
#include <functional>

namespace engine
{
struct PlayerServices;
}

namespace treadline
{
// Exit code as engine::RunPlayer's, and 2 for a bad command line or a script that does not parse.
// beforeRun (may be empty) runs once the command line is read, before the first frame.
int RunGame(int argc, char** argv, const std::function<void(engine::PlayerServices&)>& beforeRun);
} // namespace treadline
