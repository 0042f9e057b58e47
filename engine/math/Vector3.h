#pragma once
// 3D vector in the world's frame: left-handed, +x right, +y up, +z forward.
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

#include <iosfwd>

namespace engine
{
struct Vector3
{
    float x = 0;
    float y = 0;
    float z = 0;

    // Below this length a vector normalizes to zero.
    static constexpr float kEpsilon = 1e-5f;
    // Angle() treats vectors whose squared lengths multiply below this as zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    // z = 0; implicit, so screen points pass where positions are asked.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    // 0 -> x, 1 -> y, 2 -> z; other indices are reported and read x.
    float& operator[](int i);
    float operator[](int i) const;

    constexpr void Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const;
    // Unit vector, or zero when shorter than kEpsilon.
    Vector3 normalized() const;
    void Normalize();
    // Component-wise multiply in place.
    constexpr void Scale(const Vector3& s)
    {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }

    constexpr Vector3& operator+=(const Vector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // In this left-handed frame Cross(forward, right) = up.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Turns the direction along the great circle and interpolates the length linearly.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves at most maxDistanceDelta towards target, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns current towards target by at most maxRadiansDelta (radians, unlike most angles) and changes
    // its length by at most maxMagnitudeDelta. A negative angle turns away, up to the opposite direction.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed by the side of axis the turn goes round: SignedAngle(forward, right, up) = +90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Zero when onNormal is zero.
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
    // vector unchanged when planeNormal is zero.
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal)
    {
        float f = -2.0f * Dot(inNormal, inDirection);
        return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y,
                f * inNormal.z + inDirection.z};
    }
    // Normalizes normal and makes tangent a unit vector perpendicular to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b)
    {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b)
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity,
                              float deltaTime = Mathf::DefaultDeltaTime());
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& a)
{
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(const Vector3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& a)
{
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(const Vector3& a, float s)
{
    return {a.x / s, a.y / s, a.z / s};
}
// Approximate, so positions that went through sums compare equal: equal when the squared distance
// is below 1e-10.
constexpr bool operator==(const Vector3& a, const Vector3& b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b)
{
    return !(a == b);
}

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

std::ostream& operator<<(std::ostream& os, const Vector3& v);
} // namespace engine
