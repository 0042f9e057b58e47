#pragma once
// Player: runs the game from its launch options. The window, renderer and input are other modules;
// the entry point hands them in as services so this loop stays testable without them.
//
// Headless runs step a fixed 1/60 s a frame as fast as they can; windowed runs step the measured
// frame time, paced by the frame limiter to Application::targetFrameRate (60 unless set).
// A run ends after --frames or --seconds (headless without either: 60 frames), when the App is asked
// to quit, or (windowed) when the window closes.
#include <functional>
#include <string>

#include "engine/app/CommandLine.h"

namespace engine
{
class App;

struct PlayerServices
{
    // Opens the window / offscreen frame / null renderer; false when no GL could be had.
    std::function<bool(const LaunchOptions&)> startGraphics;
    std::function<void()> startInput;
    // The game's own services (saved progress, sound, host stand-ins), before the first scene loads.
    std::function<void(const LaunchOptions&)> startGame;
    // Writes a PNG of the last frame; false on failure.
    std::function<bool(const std::string& path)> screenshot;
    std::function<void()> shutdown;
    // Runs the frames instead of the loop below (the --script runner) and returns the exit code.
    std::function<int(App& app, const LaunchOptions&)> runFrames;
    // The scene to load when --scene is not given and the project names no build scenes.
    std::string defaultScene;
};

// Exit code: 0 on a clean end, 1 when a requested screenshot could not be written (or runFrames's
// own code when it is not 0), 2 before any frame when --scene names no scene or a window was asked
// for and none could be opened (no display).
int RunPlayer(const LaunchOptions& options, const PlayerServices& services);
} // namespace engine
