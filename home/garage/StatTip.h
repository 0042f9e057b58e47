#pragma once
// The floating stat-name tip of the garage screens: it pops up above the tapped stat icon, stays
// 1.5 s and shrinks away, kept inside the home screen's width. One tip per panel; tapping another
// icon moves the same tip and restarts its timing.
//
// Stat icons are named with a suffix "_0" to "_5" (defence, critical chance, attack speed, range,
// accuracy, move speed), which picks the tip's text.
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace stattip
{
inline constexpr float kPopTime = 0.25f;
inline constexpr float kShowTime = 1.5f;

// The number between the first "_" of an icon's name and the next "_" (or the end); -1 when the
// name has none.
int IndexFromName(const std::string& iconName);

// The anchored x that keeps a tip of width w inside a screen of width W centred on 0, given the
// x of the tip's parent px; x itself when it already fits.
float ClampX(float x, float w, float px, float W);

// Width of the home screen's root rect; without a home screen (a test, a panel shown alone) the
// root rect above tip.
float ScreenWidth(const engine::RectTransform* tip);

// Places tip (a sibling of target) at target's position plus its first child's, lift units
// higher, shows text in the tip's first child, pops it and schedules its hiding.
void Show(engine::RectTransform* tip, engine::Transform* target, float lift, const std::string& text);
} // namespace stattip
