// Every curve against its textbook formula, at the two ends and two inner points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

using namespace engine;

namespace
{
// Compares EvaluateEase with a table that pairs Ease values with reference formulas worked in
// double. The first test walks the table at four points and allows a small error. The second uses
// the same rows but ignores the formulas, demanding exact ends and clamping outside 0 to 1. A new
// curve therefore needs a row in the table before either test covers it.
constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness, picked by testing t against rising bounds, so each branch can
// assume the earlier ones failed. Since 7.5625 is 2.75 squared, the first arc reaches exactly 1 at
// t = 1/2.75. For t = 0.5 the second arc applies: 0.5 - 1.5/2.75 = -0.04545, giving 0.015625 +
// 0.75 = 0.765625.
double BounceOut(double t)
{
    const double n1 = 7.5625, d1 = 2.75;
    if (t < 1 / d1)
        return n1 * t * t;
    if (t < 2 / d1)
    {
        // Centres t on the arc's lowest point. At either edge the offset is 0.5/2.75, which adds
        // 0.25 to 0.75, so neighbouring arcs meet at 1.
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1)
    {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    // The last arc is centred on 2.625/2.75, so t = 1 gives 0.015625 + 0.984375 = 1.
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

struct Curve
{
    Ease ease;
    const char* name;
    std::function<double(double)> f;
};

// c3 - c1 is 1, which makes InBack end at 1. With t scaled by 10, c4 gives the sine a period of
// 0.3; with t scaled by 20, c5 gives 0.225.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

const std::vector<Curve> kCurves = {
    {Ease::Linear, "Linear", [](double t) { return t; }},
    {Ease::InSine, "InSine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, "OutSine", [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, "InOutSine", [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", [](double t) { return t * t; }},
    {Ease::OutQuad, "OutQuad", [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, "InOutQuad",
     [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::InCubic, "InCubic", [](double t) { return t * t * t; }},
    {Ease::OutCubic, "OutCubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
    {Ease::InOutCubic, "InOutCubic",
     [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {Ease::InQuart, "InQuart", [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, "OutQuart", [](double t) { return 1 - std::pow(1 - t, 4); }},
    {Ease::InOutQuart, "InOutQuart",
     [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {Ease::InQuint, "InQuint", [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, "OutQuint", [](double t) { return 1 - std::pow(1 - t, 5); }},
    {Ease::InOutQuint, "InOutQuint",
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {Ease::InExpo, "InExpo", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
    {Ease::OutExpo, "OutExpo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo, "InOutExpo",
     [](double t)
     {
         // The bare formula gives 2^-10 / 2, about 0.00049, at t = 0, far outside the test's
         // tolerance.
         if (t == 0 || t == 1)
             return t;
         return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, "InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, "OutCirc", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc, "InOutCirc",
     [](double t) {
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::InBack, "InBack", [](double t) { return c3 * t * t * t - c1 * t * t; }},
    {Ease::OutBack, "OutBack",
     [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
    {Ease::InOutBack, "InOutBack",
     [](double t)
     {
         // Dips below 0 early on: t = 0.25 gives about -0.0997.
         return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
     }},
    {Ease::InElastic, "InElastic",
     [](double t)
     {
         if (t == 0 || t == 1)
             return t;
         // At t = 0.25 the sine is 1, so the result is -2^-7.5, about -0.0055.
         return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
     }},
    {Ease::OutElastic, "OutElastic",
     [](double t)
     {
         // Without this exit t = 1 would give about 1.00049.
         if (t == 0 || t == 1)
             return t;
         return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
     }},
    {Ease::InOutElastic, "InOutElastic",
     [](double t)
     {
         if (t == 0 || t == 1)
             return t;
         // At t = 0.5 the second half applies: the sine is -1, giving -1/2 + 1 = 0.5.
         return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                        : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
     }},
    {Ease::InBounce, "InBounce", [](double t) { return 1 - BounceOut(1 - t); }},
    {Ease::OutBounce, "OutBounce", [](double t) { return BounceOut(t); }},
    {Ease::InOutBounce, "InOutBounce",
     [](double t) { return t < 0.5 ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2; }},
};
} // namespace

TEST(Ease, EveryCurveMatchesItsFormula)
{
    // Relies on InOutBounce being the last enumerator, with values running from 0 without gaps.
    // The assert stops the test before the loop if the counts differ.
    ASSERT_EQ(kCurves.size(), static_cast<size_t>(Ease::InOutBounce) + 1)
        << "a curve is missing from the table";
    // These four inputs are exact in float, so the cast adds no error and the tolerance only has
    // to cover the evaluation itself.
    for (const auto& c : kCurves)
        for (double t : {0.0, 0.25, 0.5, 1.0})
            EXPECT_NEAR(EvaluateEase(c.ease, static_cast<float>(t)), c.f(t), 2e-6) << c.name << " at t=" << t;
}

TEST(Ease, EndsAreExactAndOutsideIsClamped)
{
    // A finished tween must land exactly on its end value, whatever the curve.
    for (const auto& c : kCurves)
    {
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << c.name;
        // Input outside the range must not be extrapolated: plain t * t would give 0.25 here and
        // 2.25 at 1.5.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f) << c.name;
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f) << c.name;
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
