#pragma once
// Frame time (scaled and unscaled), the wall clock and the process-wide random generator.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Time
{
public:
    // Read inline: the battle asks for these thousands of times a frame.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float v) { timeScale_ = v < 0 ? 0 : v; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float v) { fixedDeltaTime_ = v; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static int frameCount() { return frameCount_; }
    static int64_t fixedStepCount() { return fixedStepCount_; }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static bool inFixedTimeStep() { return inFixedStep_; }

    // Precise clocks for the scheduler.
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }

private:
    friend class App;
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1, fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 1.0f / 3.0f;
    static inline int frameCount_ = 0;
    static inline int64_t fixedStepCount_ = 0;
    static inline bool inFixedStep_ = false;
};

struct LocalDate
{
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4; // 0 = Sunday
};

// The wall clock (UTC seconds). Tests inject a fixed time; scripts move it.
class Clock
{
public:
    static int64_t NowSeconds();
    static int64_t NowMilliseconds();
    // Local calendar fields of a UTC stamp (the device's time zone, TZ honoured).
    static LocalDate ToLocal(int64_t utcSeconds);
    static LocalDate LocalNow() { return ToLocal(NowSeconds()); }
    // "YYYY-MM-DD" of the local date.
    static std::string LocalDateText(int64_t utcSeconds);
    static std::string TodayText() { return LocalDateText(NowSeconds()); }

    static void Set(int64_t utcSeconds);  // freeze at this stamp
    static void Advance(int64_t seconds); // move (frozen or real) by this much
    static void UseReal();                // back to the system clock, no offset
    static bool IsFrozen() { return frozen_.has_value(); }

private:
    static inline std::optional<int64_t> frozenMs_;
    static inline std::optional<int64_t> frozen_;
    static inline int64_t offsetMs_ = 0;
};

// One seedable generator for the whole process.
class Random
{
public:
    static void InitState(uint32_t seed);
    static float value();                  // [0, 1] inclusive
    static float Range(float a, float b);  // [a, b] inclusive
    static int Range(int a, int b);        // [a, b) ; a when b <= a
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    static std::mt19937& Generator();
    // The seed of the last InitState (5489 before any) and how many times it was called.
    static uint32_t Seed();
    static uint32_t SeedCount();
};

// A generator of its own for one feature whose draws must not shift the process generator's
// sequence (the home screen's timers run before a seeded battle is played). It follows the process
// seed mixed with a salt, so --seed repeats it too; every InitState starts it over.
class RandomStream
{
public:
    explicit RandomStream(uint32_t salt) : salt_(salt) {}
    float value();                  // [0, 1] inclusive, as Random::value
    float Range(float a, float b);  // [a, b] inclusive

private:
    std::mt19937& Generator();
    uint32_t salt_;
    std::mt19937 gen_;
    std::optional<uint32_t> seedCount_;
};
} // namespace engine
