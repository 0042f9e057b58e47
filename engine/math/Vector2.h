#pragma once
// 2D vector: UI positions, screen points, sizes.
#include "engine/math/Mathf.h"

#include <iosfwd>

namespace engine
{
struct Vector3;

struct Vector2
{
    float x = 0;
    float y = 0;

    // Below this length a vector normalizes to zero.
    static constexpr float kEpsilon = 1e-5f;
    // Angle() treats vectors whose squared lengths multiply below this as zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z; implicit, so 3D positions pass where screen points are asked (defined in Vector3.h).
    constexpr Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // 0 -> x, 1 -> y; other indices are reported and read x.
    float& operator[](int i);
    float operator[](int i) const;

    constexpr void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const;
    // Unit vector, or zero when shorter than kEpsilon.
    Vector2 normalized() const;
    void Normalize();
    // Component-wise multiply in place.
    constexpr void Scale(const Vector2& s)
    {
        x *= s.x;
        y *= s.y;
    }

    constexpr Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves at most maxDistanceDelta towards target, never past it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b)
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal)
    {
        float f = -2.0f * Dot(inNormal, inDirection);
        return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y};
    }
    static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity,
                              float deltaTime = Mathf::DefaultDeltaTime());
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& a)
{
    return {-a.x, -a.y};
}
// Component-wise (a scale), not a dot product.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b)
{
    return {a.x * b.x, a.y * b.y};
}
constexpr Vector2 operator/(const Vector2& a, const Vector2& b)
{
    return {a.x / b.x, a.y / b.y};
}
constexpr Vector2 operator*(const Vector2& a, float s)
{
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& a)
{
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator/(const Vector2& a, float s)
{
    return {a.x / s, a.y / s};
}
// Approximate, so positions that went through sums compare equal: equal when the squared distance
// is below 1e-10.
constexpr bool operator==(const Vector2& a, const Vector2& b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v);
} // namespace engine

// The conversion constructor above needs Vector3 complete.
#include "engine/math/Vector3.h"
