#pragma once
// Graphics: the renderer. Init opens a window (or an offscreen frame, or nothing at all for the null
// backend) and joins the frame: each frame's Render step draws every enabled camera in depth order
// into our own framebuffer, then the 2D overlay layers, then shows it in the window.
//
// GL: OpenGL ES 3.0 is asked for first, desktop GL 3.3 core second, both through SDL2; the offscreen
// mode uses SDL's "offscreen" video driver (EGL, Mesa's software rasteriser), no display needed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine
{
class Camera;

enum class GraphicsMode
{
    Window,    // a window on the display
    Offscreen, // headless: real GL, nothing shown
    Null,      // no GL at all: logic runs, nothing is drawn
};

enum class GraphicsBackend
{
    Null,
    OpenGLES3,
    OpenGL33,
};

struct GraphicsConfig
{
    GraphicsMode mode = GraphicsMode::Window;
    int width = 450; // portrait by default
    int height = 800;
    std::string title = "treadline";
    bool resizable = true;
};

struct FrameStats
{
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int layers2d = 0;
};

class Graphics
{
public:
    // False when GL could not be had: the null backend then runs instead (the reason is logged).
    // Calling it again replaces the previous set-up.
    static bool Init(const GraphicsConfig& config);
    static void Shutdown();
    static bool initialized();
    static GraphicsMode mode();
    static GraphicsBackend backend();
    static bool hasGpu() { return backend() != GraphicsBackend::Null; }
    // GL_VERSION and GL_RENDERER of the context ("" without one).
    static const std::string& glVersion();
    static const std::string& glRenderer();
    // "22.3.6" when the driver is Mesa; "" otherwise.
    static std::string mesaVersion();

    // Draws the frame (the Render step calls it) and shows it in a window.
    static void Render();
    // RGBA of the last frame, bottom row first (alpha forced opaque). False without a GPU frame.
    static bool ReadPixels(int& width, int& height, std::vector<Color32>& pixels);
    // PNG of the last frame; false (reported) without one.
    static bool Screenshot(const std::filesystem::path& path);
    // Waits until the GPU has finished (benchmarks).
    static void Finish();
    static const FrameStats& lastFrameStats();
    static int renderedFrameCount();

    static void SetWindowTitle(const std::string& title);
    static float displayDpi();

    // Engine-internal, for Screen and QualitySettings.
    static bool RequestResolution(int width, int height, bool fullscreen);
    static void ApplySwapInterval();
};

// Screenshots: of the whole frame once drawn, or of one camera alone.
class ScreenCapture
{
public:
    // Written after this frame has been drawn (immediately after the next Render step).
    static void CaptureScreenshot(const std::filesystem::path& path);
    // Draws only this camera into a frame of the screen size and writes it; false without a GPU.
    static bool CaptureCamera(Camera& camera, const std::filesystem::path& path);
};
} // namespace engine
