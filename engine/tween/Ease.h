#pragma once
// Easing curves: position t in [0, 1] -> eased position (0 at t = 0, 1 at t = 1; back and elastic
// overshoot in between).
#include <cstdint>

namespace engine
{
enum class Ease : uint8_t
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The tween default.
constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; both ends are exact for every curve.
float EvaluateEase(Ease ease, float t);
} // namespace engine
