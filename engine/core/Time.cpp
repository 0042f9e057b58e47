/*
 * Supplies wall-clock time that can be frozen or shifted, and seedable random numbers. Clock adds
 * an offset to either the frozen stamp or the system clock, and its other readings build on that.
 * Random draws from one shared generator, so each draw shifts the later ones, while a RandomStream
 * owns a generator and compares seed counts to notice an InitState.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/math/Mathf.h"

namespace engine
{
// ---- Clock ----

namespace
{
int64_t SystemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

int64_t Clock::NowMilliseconds()
{
    if (frozenMs_)
        return *frozenMs_ + offsetMs_;
    return SystemMs() + offsetMs_;
}

int64_t Clock::NowSeconds()
{
    int64_t ms = NowMilliseconds();
    // Rounds down below zero too, where plain division would round towards zero: -1500 ms gives
    // -(2499 / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void Clock::Set(int64_t utcSeconds)
{
    frozenMs_ = utcSeconds * 1000;
    frozen_ = utcSeconds;
    offsetMs_ = 0;
}

// Only the offset moves, so this works on a frozen and a running clock alike, and calls add up
// until Set or UseReal clears it.
void Clock::Advance(int64_t seconds) { offsetMs_ += seconds * 1000; }

void Clock::UseReal()
{
    frozenMs_.reset();
    frozen_.reset();
    offsetMs_ = 0;
}

LocalDate Clock::ToLocal(int64_t utcSeconds)
{
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

std::string Clock::LocalDateText(int64_t utcSeconds)
{
    LocalDate d = ToLocal(utcSeconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// ---- Random ----

std::mt19937& Random::Generator()
{
    static std::mt19937 gen(5489u);
    return gen;
}

namespace
{
// Must equal the seed in Generator(), so that Seed() is right before any InitState.
uint32_t g_seed = 5489u;
uint32_t g_seedCount = 0;

// 24 random bits over 2^24 - 1: both ends reachable.
float UnitValue(std::mt19937& gen) { return static_cast<float>(gen() >> 8) / 16777215.0f; }
} // namespace

void Random::InitState(uint32_t seed)
{
    g_seed = seed;
    // Counted even when the seed is unchanged, so streams restart on a repeated seed too.
    ++g_seedCount;
    Generator().seed(seed);
}

uint32_t Random::Seed() { return g_seed; }
uint32_t Random::SeedCount() { return g_seedCount; }

float Random::value() { return UnitValue(Generator()); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b)
{
    // Also keeps the distribution's bounds in order; with b = a + 1 the result is always a.
    if (b <= a)
        return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(Generator());
}

Vector3 Random::onUnitSphere()
{
    for (;;)
    {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        float m2 = v.sqrMagnitude();
        // Points outside the ball are redrawn, as scaling the cube's corners inwards would favour
        // the diagonals. The lower bound avoids dividing by almost zero.
        if (m2 > 1e-6f && m2 <= 1.0f)
            return v / std::sqrt(m2);
    }
}

Vector3 Random::insideUnitSphere()
{
    for (;;)
    {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f)
            return v;
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;)
    {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f)
            return v;
    }
}

std::mt19937& RandomStream::Generator()
{
    // seedCount_ starts empty, which differs from any count, so the first draw seeds the stream.
    // Later reseeding waits for the next draw after an InitState.
    if (seedCount_ != Random::SeedCount())
    {
        gen_.seed(Random::Seed() ^ salt_);
        seedCount_ = Random::SeedCount();
    }
    return gen_;
}

float RandomStream::value() { return UnitValue(Generator()); }

float RandomStream::Range(float a, float b) { return a + (b - a) * value(); }

Quaternion Random::rotation()
{
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}
} // namespace engine
