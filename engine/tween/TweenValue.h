#pragma once
// Tweens of any value through a getter and a setter, bound to a target object: the tween dies quietly
// with the target, and the getter and setter are never called once it is gone (so they may use the
// target freely). This is what the target modules build their one-line helpers on:
//
//   Tween TweenAlpha(CanvasGroup* g, float to, float d)
//   {
//       Ref<CanvasGroup> r(g);
//       return TweenTo<float>(g, [r] { return r->alpha; }, [r](float a) { r->alpha = a; }, to, d);
//   }
//
// Supported value types: float, int (rounded to nearest), Vector2, Vector3, Color.
// A null target is allowed (a pure value tween); then nothing guards the getter and setter.
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine
{
template <class T>
Tween TweenTo(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(T)>> setter, T to, float duration);

extern template Tween TweenTo<float>(Ref<Object>, std::function<float()>, std::function<void(float)>, float,
                                     float);
extern template Tween TweenTo<int>(Ref<Object>, std::function<int()>, std::function<void(int)>, int, float);
extern template Tween TweenTo<Vector2>(Ref<Object>, std::function<Vector2()>, std::function<void(Vector2)>,
                                       Vector2, float);
extern template Tween TweenTo<Vector3>(Ref<Object>, std::function<Vector3()>, std::function<void(Vector3)>,
                                       Vector3, float);
extern template Tween TweenTo<Color>(Ref<Object>, std::function<Color()>, std::function<void(Color)>, Color,
                                     float);

// A timer with no value: callbacks only (OnUpdate, OnComplete...), on scaled or unscaled time.
Tween TweenDelay(float seconds, Object* target = nullptr);
} // namespace engine
