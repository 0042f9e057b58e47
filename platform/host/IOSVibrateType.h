#pragma once
// Vibration strengths the game asks for; the host bridge maps each to a duration and amplitude.
enum class IOSVibrateType
{
    Light = 0,
    Medium = 1,
    Heavy = 2,
};
