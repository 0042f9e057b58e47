#pragma once
// Screen: the size of the frame the game draws (the window's drawable, the offscreen frame, or the
// null renderer's virtual screen). Pixel coordinates start at the bottom-left corner.
// QualitySettings: multisampling of the frame and swap interval.
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"

namespace engine
{
class Screen
{
public:
    static int width();
    static int height();
    // Resizes the window (Screen follows once the window has resized, by the next frame) or, offscreen
    // and on the null renderer, the frame at once.
    static void SetResolution(int width, int height, bool fullscreen);
    static bool fullScreen();
    static float dpi();
    static Rect safeArea() { return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())); }

    // Raised when the size changes (window resized or SetResolution applied): width, height.
    static inline Event<int, int> resized;

    // Engine-internal: the renderer reports the size it draws at.
    static void SetCurrentSize(int width, int height, bool fullscreen);
};

class QualitySettings
{
public:
    // Multisample count of the frame: 0 (off), 2, 4 or 8; other values round down to one of these,
    // and the GPU's maximum caps it. Until the game sets it, the renderer's default holds
    // (DefaultAntiAliasing, applied when graphics start).
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
    // 4, except 0 for a window drawn by a software rasteriser (GL_RENDERER names llvmpipe, softpipe
    // or swrast), where multisampling alone would take the frame past its budget.
    static int DefaultAntiAliasing(bool window, const std::string& glRenderer);
    // Engine-internal: the renderer's default, ignored once the game has chosen.
    static void SetDefaultAntiAliasing(int samples);
    // 0: no vertical sync (the frame limiter paces the window), 1: every refresh.
    static int vSyncCount();
    static void SetVSyncCount(int count);
};
} // namespace engine
