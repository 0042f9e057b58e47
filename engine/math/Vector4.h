/*
 * Provides a plain four-float value type whose small operations are constexpr and can be evaluated
 * at compile time. Vector2 and Vector3 convert to it implicitly with the missing components at
 * zero, and it converts back to Vector3 implicitly, so a round trip through Vector3 loses w. The
 * operators compute all four components alike, w included, so lengths, dot products and
 * comparisons take w into account too.
 */
#pragma once
// 4D vector: homogeneous points, shader parameters.
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <iosfwd>

namespace engine
{
struct Vector4
{
    // The zero defaults matter: the constructors that take fewer than four values leave the
    // remaining components to them.
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    // Normalize turns vectors of this length or shorter into zero.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w stays 0. A homogeneous point that translation should move needs w = 1, so pass four values
    // for that.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // w = 0 (and z = 0 from a Vector2); implicit, so positions pass where four values are asked.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops w.
    constexpr operator Vector3() const { return {x, y, z}; }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // 0..3 -> x, y, z, w; other indices are reported and read x.
    float& operator[](int i);
    float operator[](int i) const;

    constexpr void Set(float newX, float newY, float newZ, float newW)
    {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    // Needs no square root, so it is the cheaper choice for comparing lengths: (1, 2, 2, 4) gives
    // 25, where magnitude() gives 5.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const;
    Vector4 normalized() const;
    void Normalize();

    constexpr Vector4& operator+=(const Vector4& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // s is not checked for zero. Normalize compares the length with kEpsilon before it divides.
    constexpr Vector4& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    // t outside 0 to 1 extrapolates: from 2 to 6 at t = 1.5 a component becomes 2 + 4 * 1.5 = 8,
    // where Lerp stops at 6.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t)
    {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b)
    {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Works per component, so the result can differ from both inputs: (1, 5, 0, 0) and (3, 2, 0,
    // 0) give (1, 2, 0, 0).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b)
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(const Vector4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& a)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator/(const Vector4& a, float s)
{
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
// Approximate, so values that went through sums compare equal: equal when the squared distance is
// below 1e-10.
constexpr bool operator==(const Vector4& a, const Vector4& b)
{
    // Not transitive, so unfit for keys or sorting: x values 0, 8e-6 and 1.6e-5 match their
    // neighbours (6.4e-11), but the first and last differ (2.56e-10). A NaN component makes this
    // false, even for a vector compared with itself.
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v);
} // namespace engine
