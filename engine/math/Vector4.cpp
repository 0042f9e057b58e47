/*
 * Defines the Vector4 operations that need a square root, error reporting or a stream, while the
 * small constexpr ones stay inline in the header.
 */
#include "engine/math/Vector4.h"

#include <cmath>
#include <ostream>

namespace engine
{
float& Vector4::operator[](int i)
{
    switch (i)
    {
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    case 0:
        return x;
    default:
        Mathf::Report("Vector4 index out of range");
        return x;
    }
}

float Vector4::operator[](int i) const
{
    return const_cast<Vector4&>(*this)[i];
}

float Vector4::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const
{
    Vector4 v = *this;
    v.Normalize();
    return v;
}

void Vector4::Normalize()
{
    // A length at or below kEpsilon, or a NaN one, takes the else branch and gives zero rather
    // than dividing by it.
    float mag = magnitude();
    if (mag > kEpsilon)
        *this /= mag;
    else
        *this = zero();
}

float Vector4::Distance(const Vector4& a, const Vector4& b)
{
    return (a - b).magnitude();
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta)
{
    Vector4 delta = target - current;
    float sqrDist = delta.sqrMagnitude();
    // Zero distance must return here, or the division below would be 0 / 0. A negative step skips
    // the arrival test and moves away from target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

std::ostream& operator<<(std::ostream& os, const Vector4& v)
{
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
} // namespace engine
