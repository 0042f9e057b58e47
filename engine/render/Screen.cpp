#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/render/Graphics.h"

namespace engine
{
namespace
{
struct ScreenState
{
    int width = 450;
    int height = 800;
    bool fullscreen = false;
    int antiAliasing = 4;
    bool antiAliasingSet = false; // by the game: the renderer's default no longer applies
    int vSync = 0;
};

ScreenState& S()
{
    static ScreenState s;
    return s;
}
} // namespace

int Screen::width()
{
    return S().width;
}
int Screen::height()
{
    return S().height;
}
bool Screen::fullScreen()
{
    return S().fullscreen;
}
float Screen::dpi()
{
    return Graphics::displayDpi();
}

void Screen::SetResolution(int width, int height, bool fullscreen)
{
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    if (!Graphics::RequestResolution(width, height, fullscreen))
        SetCurrentSize(width, height, fullscreen);
}

void Screen::SetCurrentSize(int width, int height, bool fullscreen)
{
    auto& s = S();
    bool changed = s.width != width || s.height != height;
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    s.fullscreen = fullscreen;
    if (changed)
        resized.Invoke(s.width, s.height);
}

int QualitySettings::antiAliasing()
{
    return S().antiAliasing;
}

namespace
{
int RoundSamples(int samples)
{
    return samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}
} // namespace

void QualitySettings::SetAntiAliasing(int samples)
{
    S().antiAliasing = RoundSamples(samples);
    S().antiAliasingSet = true;
}

void QualitySettings::SetDefaultAntiAliasing(int samples)
{
    if (!S().antiAliasingSet)
        S().antiAliasing = RoundSamples(samples);
}

int QualitySettings::DefaultAntiAliasing(bool window, const std::string& glRenderer)
{
    // A window resolves the multisampled frame every frame; on a software rasteriser the samples and
    // that blit cost more than the rest of the frame (the home screen's frame in a window took 2.2
    // times as long with 2 or 4 samples as without). Offscreen frames are resolved only when read,
    // and the goldens are drawn with 4.
    if (!window)
        return 4;
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (glRenderer.find(software) != std::string::npos)
            return 0;
    return 4;
}

int QualitySettings::vSyncCount()
{
    return S().vSync;
}

void QualitySettings::SetVSyncCount(int count)
{
    S().vSync = std::clamp(count, 0, 4);
    Graphics::ApplySwapInterval();
}
} // namespace engine
