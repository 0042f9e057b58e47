#pragma once
// Scalar helpers, with the semantics the game's formulas and tables were tuned with: angles in
// degrees, Lerp clamps t, Sign(0) is 1, Round goes half to even, Repeat/PingPong wrap negatives into
// [0, length].
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine
{
struct Mathf
{
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest normal float: denormals may be flushed, so the denormal minimum is not usable.
    static constexpr float Epsilon = std::numeric_limits<float>::min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Clamp tests min first, so a reversed range returns min when below it (callers rely on it).
    static constexpr float Clamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    // Mixed int/float arguments (Clamp(x, 0, 1)) compute in float, as implicit widening would;
    // all-int arguments stay int. Exact float or int calls pick the plain overloads above.
    template <class A, class B, class C>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>&&
                 std::is_arithmetic_v<C>) static constexpr auto Clamp(A value, B min, C max)
    {
        if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B> ||
                      std::is_floating_point_v<C>)
            return Clamp(float(value), float(min), float(max));
        else
            return Clamp(int(value), int(min), int(max));
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b (no division by zero).
    static constexpr float InverseLerp(float a, float b, float value)
    {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Interpolates along the shorter way round the circle.
    static float LerpAngle(float a, float b, float t);
    // Shortest signed difference in (-180, 180].
    static float DeltaAngle(float current, float target);
    static constexpr float MoveTowards(float current, float target, float maxDelta)
    {
        if (Abs(target - current) <= maxDelta)
            return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static constexpr float SmoothStep(float from, float to, float t)
    {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // The time step the short SmoothDamp forms use, so a caller need not pass the frame's deltaTime.
    // The frame loop sets it each frame; 1/60 until then.
    static float DefaultDeltaTime();
    static void SetDefaultDeltaTime(float deltaTime);
    // Critically damped spring towards target; deltaTime <= 0 leaves current and velocity unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed = Infinity, float deltaTime = DefaultDeltaTime());
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed = Infinity, float deltaTime = DefaultDeltaTime());

    // t wrapped into [0, length); negatives wrap too (Repeat(-1, 3) = 2). length <= 0 gives 0.
    static float Repeat(float t, float length);
    // Bounces between 0 and length; symmetric for negative t.
    static float PingPong(float t, float length);
    // Equal within a relative 1e-6 (or a few Epsilon near zero).
    static constexpr bool Approximately(float a, float b)
    {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    // Other types (Abs(0.5) with a double) would be ambiguous between the two above.
    template <class T>
    requires(std::is_arithmetic_v<T>) static constexpr auto Abs(T v)
    {
        if constexpr (std::is_floating_point_v<T>)
            return Abs(float(v));
        else
            return Abs(int(v));
    }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    template <class A, class B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static constexpr auto Min(A a, B b)
    {
        if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>)
            return Min(float(a), float(b));
        else
            return Min(int(a), int(b));
    }
    template <class A, class B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static constexpr auto Max(A a, B b)
    {
        if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>)
            return Max(float(a), float(b));
        else
            return Max(int(a), int(b));
    }
    // Empty lists give 0, not an infinity.
    static constexpr float Min(std::initializer_list<float> values)
    {
        if (values.size() == 0)
            return 0.0f;
        float m = *values.begin();
        for (float v : values)
            m = Min(m, v);
        return m;
    }
    static constexpr float Max(std::initializer_list<float> values)
    {
        if (values.size() == 0)
            return 0.0f;
        float m = *values.begin();
        for (float v : values)
            m = Max(m, v);
        return m;
    }

    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    // Trigonometry in radians (unlike the angles elsewhere, which are degrees).
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Half to even: Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2.
    static float Round(float f);
    // The int forms saturate at the int range; NaN gives 0.
    static int RoundToInt(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);

    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // Smallest power of two >= value; 0 for value <= 0 or when it would not fit in an int.
    static int NextPowerOfTwo(int value);
    // Nearer of the powers of two around value (ties go up); 0 for value <= 0.
    static int ClosestPowerOfTwo(int value);

    // Where the math code reports misuse (bad index, zero look direction). Defaults to stderr;
    // the engine core routes it into its log.
    using LogSink = void (*)(const char* message);
    static void SetLogSink(LogSink sink);
    static void Report(const char* message);
};
} // namespace engine
