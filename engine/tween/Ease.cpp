/*
 * Turns a tween's linear progress into eased progress by handing it to the tweeny curve that
 * matches the enumerator. Inputs at or beyond the ends are answered before the curve is chosen, so
 * the curves only see values strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

namespace engine
{
namespace
{
// A template because tweeny gives each curve its own struct type, so there is no common type to
// pass or store.
template <class Curve> float Run(const Curve& curve, float t)
{
    return curve.run(t, 0.0f, 1.0f);
}
} // namespace

// The first test is written as a negation so that NaN, which fails every comparison, also returns
// 0 instead of reaching a curve.
float EvaluateEase(Ease ease, float t)
{
    // tweeny's exponential curves stop short of their ends (2^-10) and its elastic ones snap near 1:
    // pin both ends so a finished tween lands exactly on its end value.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    using E = tweeny::easing;
    switch (ease)
    {
    case Ease::Linear:
        return Run(E::linear, t);
    case Ease::InSine:
        return Run(E::sinusoidalIn, t);
    case Ease::OutSine:
        return Run(E::sinusoidalOut, t);
    case Ease::InOutSine:
        return Run(E::sinusoidalInOut, t);
    // At t = 0.5 this gives 0.25 and OutQuad gives 0.75.
    case Ease::InQuad:
        return Run(E::quadraticIn, t);
    case Ease::OutQuad:
        return Run(E::quadraticOut, t);
    case Ease::InOutQuad:
        return Run(E::quadraticInOut, t);
    case Ease::InCubic:
        return Run(E::cubicIn, t);
    case Ease::OutCubic:
        return Run(E::cubicOut, t);
    case Ease::InOutCubic:
        return Run(E::cubicInOut, t);
    case Ease::InQuart:
        return Run(E::quarticIn, t);
    case Ease::OutQuart:
        return Run(E::quarticOut, t);
    case Ease::InOutQuart:
        return Run(E::quarticInOut, t);
    case Ease::InQuint:
        return Run(E::quinticIn, t);
    case Ease::OutQuint:
        return Run(E::quinticOut, t);
    case Ease::InOutQuint:
        return Run(E::quinticInOut, t);
    case Ease::InExpo:
        return Run(E::exponentialIn, t);
    case Ease::OutExpo:
        return Run(E::exponentialOut, t);
    case Ease::InOutExpo:
        return Run(E::exponentialInOut, t);
    case Ease::InCirc:
        return Run(E::circularIn, t);
    case Ease::OutCirc:
        return Run(E::circularOut, t);
    case Ease::InOutCirc:
        return Run(E::circularInOut, t);
    // Results are not clamped afterwards: this curve dips below 0 early on, and OutBack rises
    // above 1 before settling.
    case Ease::InBack:
        return Run(E::backIn, t);
    case Ease::OutBack:
        return Run(E::backOut, t);
    case Ease::InOutBack:
        return Run(E::backInOut, t);
    case Ease::InElastic:
        return Run(E::elasticIn, t);
    case Ease::OutElastic:
        return Run(E::elasticOut, t);
    case Ease::InOutElastic:
        return Run(E::elasticInOut, t);
    case Ease::InBounce:
        return Run(E::bounceIn, t);
    case Ease::OutBounce:
        return Run(E::bounceOut, t);
    case Ease::InOutBounce:
        return Run(E::bounceInOut, t);
    }
    // Reached only by a value with no enumerator, such as 31 cast to Ease, which then behaves as
    // Linear.
    return t;
}
} // namespace engine
