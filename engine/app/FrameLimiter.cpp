/*
 * Paces frames against a running schedule on the steady clock, so small sleep errors do not add
 * up, and separately measures the real time between calls.
 */
#include "engine/app/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace engine
{
FrameLimiter::FrameLimiter()
{
    Reset();
}

void FrameLimiter::Reset()
{
    last_ = next_ = Clock::now();
}

double FrameLimiter::Wait(int fps, double maxDelta)
{
    if (fps > 0)
    {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        // At 60 fps a frame up to about 33 ms late keeps the schedule, and the following frames
        // wait less to recover.
        next_ += period;
        auto now = Clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else if (now - next_ > period * 2)
            next_ = now; // far behind (a stall): do not race to catch up
    }
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(dt, 0.0, maxDelta);
}
} // namespace engine
