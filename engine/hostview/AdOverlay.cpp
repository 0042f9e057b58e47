/*
 * Draws a full-screen ad panel while the ads SDK reports a display, and closes that display when
 * its button is pressed. Install creates the draw layer and a per-frame hook; the hook switches
 * the layer on or off and then looks for a click, while the layer's render callback rebuilds the
 * picture. The SDK's display is asked afresh at each step, so no copy of the ad's state is kept
 * here.
 */
#include "engine/hostview/AdOverlay.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/host/Ads.h"
#include "engine/input/Input.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"

namespace engine
{
namespace
{
std::unique_ptr<DrawLayer2D>& Layer()
{
    static std::unique_ptr<DrawLayer2D> layer;
    return layer;
}

float TextWidth(Font& font, const std::string& text, int size)
{
    // Lays the text out in a throwaway batch just for the width AddText returns, so measuring and
    // drawing follow the same layout.
    Batch2D scratch;
    return scratch.AddText(font, text, size, Vector2(0, 0), Color::white());
}

void Centered(Batch2D& b, Font& font, const std::string& text, int size, float cx, float baseline,
              const Color& color)
{
    b.AddText(font, text, size, Vector2(cx - TextWidth(font, text, size) * 0.5f, baseline), color);
}

void Rebuild(Batch2D& b)
{
    // Cleared before the display check, so without a display the batch is left empty instead of
    // keeping the last ad's picture.
    b.Clear();
    auto display = host::AdsSdk::display();
    if (!display)
        return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    b.AddRect(Rect(0, 0, w, h), Color(0.05f, 0.06f, 0.09f, 0.94f));
    const auto& font = Font::Default();
    if (!font)
        return;
    // Sizes follow the screen width with a floor for narrow screens: 1080 gives 90 and 45, while
    // 120 would give 10 and 5 and is raised to 12 and 10.
    const int big = std::max(12, static_cast<int>(w / 12));
    const int small = std::max(10, static_cast<int>(w / 24));
    Centered(b, *font, "广告 Advertisement", big, w * 0.5f, h * 0.6f, Color::white());
    if (display->waitingForClose || display->remainingSeconds <= 0)
    {
        Rect r = AdOverlay::CloseButtonRect();
        b.AddRect(r, Color(0.85f, 0.85f, 0.88f, 1));
        Centered(b, *font, "X", small, r.center().x, r.center().y - small * 0.35f, Color(0.1f, 0.1f, 0.1f, 1));
        Centered(b, *font, "奖励已获得 Reward earned", small, w * 0.5f, h * 0.45f, Color(0.6f, 0.9f, 0.6f, 1));
    }
    else
    {
        // Rounded up, so 4.2 shows 5 and 0.1 still shows 1; zero is not shown in this branch.
        const int seconds = static_cast<int>(std::ceil(display->remainingSeconds));
        Centered(b, *font, std::to_string(seconds), big * 2, w * 0.5f, h * 0.42f, Color(1, 0.85f, 0.3f, 1));
    }
}

void HandleClick()
{
    auto display = host::AdsSdk::display();
    // A press during the countdown is ignored, because the display is not yet waiting to be
    // closed.
    if (!display || !display->waitingForClose || !Input::GetMouseButtonDown(0))
        return;
    Vector3 p = Input::mousePosition();
    if (AdOverlay::CloseButtonRect().Contains(Vector2(p.x, p.y)))
        host::AdsSdk::CloseDisplay();
}
} // namespace

void AdOverlay::Install()
{
    // The layer is kept once made, so a second call adds neither another layer nor another frame
    // hook.
    if (Layer())
        return;
    Layer() = std::make_unique<DrawLayer2D>();
    DrawLayer2D& layer = *Layer();
    // Above every canvas of the game.
    layer.sortingLayerName = "UI";
    layer.sortingOrder = 32767;
    layer.onWillRender = [](Batch2D& b) { Rebuild(b); };
    host::AdsSdk::SetWaitForCloseButton(true);
    FrameHooks::Add(FramePhase::AfterLateUpdate, [] {
        if (Layer())
            Layer()->enabled = host::AdsSdk::display().has_value();
        HandleClick();
    });
}

bool AdOverlay::IsShowing() { return Layer() && host::AdsSdk::display().has_value(); }

Rect AdOverlay::CloseButtonRect()
{
    // Used for both drawing and hit testing, so the two cannot drift apart. The side is a tenth of
    // the width but at least 32, with a gap of 0.4 sides to the edges: at 1080 by 1920 it is 108,
    // placed at (928.8, 1768.8).
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float side = std::max(32.0f, w * 0.1f);
    return Rect(w - side * 1.4f, h - side * 1.4f, side, side);
}
} // namespace engine
