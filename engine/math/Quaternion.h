#pragma once
// Rotations. Angles are degrees; Euler angles apply z, then x, then y (q = qy * qx * qz), so a tank's
// yaw is y, its pitch x and its roll z. Positive angles follow the left-hand rule (clockwise seen from
// the axis tip): Euler(0, 90, 0) turns forward into right, Euler(90, 0, 0) turns forward into down.
#include "engine/math/Vector3.h"

#include <iosfwd>

namespace engine
{
struct Quaternion
{
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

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

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler);
    // Degrees, each in [0, 360). At pitch +-90 the roll is folded into the yaw and z is 0.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& euler);

    // Rotation of angle degrees about axis (need not be unit; a zero axis gives identity).
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // angle in [0, 360]; the axis is right() for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // Rotation whose forward is forward and whose up is as close to up as possible.
    // A zero forward gives identity; an up parallel to forward turns forward the shortest way.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up());
    // Shortest rotation taking the direction from onto the direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Inverse(const Quaternion& q);
    // Spherical interpolation the short way round; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Linear interpolation the short way round, then normalized; Lerp clamps t.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta; a negative delta turns away.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Angle in degrees, [0, 180], of the rotation between a and b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit quaternion, or identity when too short to normalize.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const;
    void Normalize();
};

// Hamilton product: (a * b) applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates a point or direction.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& p)
{
    float x2 = q.x * 2.0f;
    float y2 = q.y * 2.0f;
    float z2 = q.z * 2.0f;
    float xx = q.x * x2;
    float yy = q.y * y2;
    float zz = q.z * z2;
    float xy = q.x * y2;
    float xz = q.x * z2;
    float yz = q.y * z2;
    float wx = q.w * x2;
    float wy = q.w * y2;
    float wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

// Same components up to rounding: q and -q are the same rotation but differ here.
constexpr bool operator==(const Quaternion& a, const Quaternion& b)
{
    return Quaternion::Dot(a, b) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q);
} // namespace engine
