#pragma once
// The stand-in ad drawn in a window: a full-screen panel with a 5 s countdown, then a close button.
// Headless runs do without it (the ad then closes by itself when its countdown ends).
#include "engine/math/Rect.h"

namespace engine
{
class AdOverlay
{
public:
    // Draws the ad on screen from now on and makes the countdown wait for the close button.
    static void Install();
    static bool IsShowing();
    // The close button, in screen pixels (origin bottom-left), for the current screen size.
    static Rect CloseButtonRect();
};
} // namespace engine
