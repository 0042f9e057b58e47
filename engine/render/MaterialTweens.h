#pragma once
// Tweens of a renderer's own material properties by name ("_Color", "_RimPower", "_Tint", ...).
// The tween dies quietly with the renderer.
#include <string>

#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine
{
class Renderer;

Tween TweenMaterialColor(Renderer* renderer, const std::string& property, const Color& to, float duration);
Tween TweenMaterialFloat(Renderer* renderer, const std::string& property, float to, float duration);
// The alpha of a colour property.
Tween TweenMaterialFade(Renderer* renderer, const std::string& property, float alpha, float duration);
} // namespace engine
