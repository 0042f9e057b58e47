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

void QualitySettings::SetAntiAliasing(int samples)
{
    S().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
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
