/*
 * Implements the scalar helpers that need more than one expression: wrapping and angle arithmetic,
 * damped motion, rounding to int and power-of-two searches. The angle functions build on each
 * other, from Repeat to DeltaAngle to the interpolating and moving forms. Two file-level globals
 * hold state shared by all callers, the default time step and the log sink, and the rest depends
 * on its arguments alone.
 */
#include "engine/math/Mathf.h"

#include <climits>
#include <cstdio>

namespace engine
{
namespace
{
float g_defaultDeltaTime = 1.0f / 60.0f;

void StderrSink(const char* message)
{
    std::fprintf(stderr, "[math] %s\n", message);
}

Mathf::LogSink g_logSink = &StderrSink;

// Float to int without undefined behaviour for out-of-range values.
int SaturateToInt(double f)
{
    // NaN fails both range tests below and would reach the cast, so it is caught first.
    if (std::isnan(f))
        return 0;
    if (f >= double(INT_MAX))
        return INT_MAX;
    if (f <= double(INT_MIN))
        return INT_MIN;
    return int(f);
}
} // namespace

float Mathf::DefaultDeltaTime()
{
    return g_defaultDeltaTime;
}

void Mathf::SetDefaultDeltaTime(float deltaTime)
{
    g_defaultDeltaTime = deltaTime;
}

void Mathf::SetLogSink(LogSink sink)
{
    // Null restores the stderr sink, so g_logSink is never null and Report can call it unchecked.
    g_logSink = sink ? sink : &StderrSink;
}

void Mathf::Report(const char* message)
{
    g_logSink(message);
}

float Mathf::Repeat(float t, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    // For a tiny negative t the subtraction can round up to length itself, so the result may equal
    // length.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    // One period is twice the length: with t = 4 and length = 3, Repeat gives 4 and the result is
    // 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    // Aims at current + delta rather than target, so the move crosses the 0/360 seam the short
    // way: 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    if (!(deltaTime > 0.0f))
        return current;
    // Based on Game Programming Gems 4, 1.10: a critically damped spring with a cheap exp().
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;

    // Limiting the distance the spring sees limits its speed; an infinite maxSpeed leaves change
    // as it is.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo))
    {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime)
{
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Round(float f)
{
    if (!std::isfinite(f))
        return f;
    float r = std::floor(f);
    float diff = f - r; // exact: f and floor(f) share the exponent range
    if (diff > 0.5f)
        return r + 1.0f;
    if (diff < 0.5f)
        return r;
    return std::fmod(r, 2.0f) == 0.0f ? r : r + 1.0f;
}

int Mathf::RoundToInt(float f)
{
    return SaturateToInt(Round(f));
}

int Mathf::FloorToInt(float f)
{
    return SaturateToInt(std::floor(f));
}

int Mathf::CeilToInt(float f)
{
    return SaturateToInt(std::ceil(f));
}

int Mathf::NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    if (value > (1 << 30))
        return 0;
    // Subtracting 1 first keeps exact powers unchanged. The shifts then fill every bit below the
    // highest: 5 becomes 4, then 7, and returns 8.
    unsigned v = unsigned(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    if (value > (1 << 30))
        return 1 << 30;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    // For 5 the distances are 1 to 4 and 3 to 8, giving 4; for 6 they tie and 8 wins. Value 1 has
    // prev 0 and returns 1.
    if (prev > 0 && value - prev < next - value)
        return prev;
    return next;
}
} // namespace engine
