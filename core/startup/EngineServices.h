#pragma once
// The engine services the game needs running before its first scene: the project settings, scene
// files, saved progress, sound, the phone's stand-ins and the path finder, joined to the frame.
namespace engine
{
struct LaunchOptions;
}

namespace treadline
{
void StartEngineServices(const engine::LaunchOptions& options);
// Commits unsaved progress.
void StopEngineServices();
} // namespace treadline
