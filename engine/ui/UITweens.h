#pragma once
// Tweens of UI values, on the tween module's getter/setter tweens: each dies quietly with its target
// and is found by KillTweensOf(target).
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace engine
{
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

Tween TweenAnchorPos(RectTransform* t, const Vector2& to, float duration);
Tween TweenAnchorPosX(RectTransform* t, float to, float duration);
Tween TweenAnchorPosY(RectTransform* t, float to, float duration);
Tween TweenSizeDelta(RectTransform* t, const Vector2& to, float duration);
Tween TweenFillAmount(Image* image, float to, float duration);
// Any graphic's colour (images, raw images, texts).
Tween TweenColor(Graphic* graphic, const Color& to, float duration);
Tween TweenAlpha(Graphic* graphic, float to, float duration);
Tween TweenColor(Text* text, const Color& to, float duration);
Tween TweenAlpha(Text* text, float to, float duration);
Tween TweenAlpha(CanvasGroup* group, float to, float duration);
} // namespace engine
