#pragma once
// FrameLimiter: paces a windowed game to its target frame rate and measures the real frame time.
#include <chrono>

namespace engine
{
class FrameLimiter
{
public:
    FrameLimiter();
    // Sleeps until a frame of 1 / fps seconds has passed since the last call (no wait when fps <= 0),
    // then returns the seconds since the last call, at most maxDelta.
    double Wait(int fps, double maxDelta = 0.25);
    void Reset();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
    Clock::time_point next_;
};
} // namespace engine
