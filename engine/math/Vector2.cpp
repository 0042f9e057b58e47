/*
 * Does the 2D vector work that needs square roots, trigonometry or error reports. Lengths are
 * compared squared where possible, so a root is taken only once a result needs it. SmoothDamp
 * carries its motion from call to call in currentVelocity, which the caller must keep between
 * frames.
 */
#include "engine/math/Vector2.h"

#include <cmath>
#include <ostream>

namespace engine
{
float& Vector2::operator[](int i)
{
    if (i == 1)
        return y;
    if (i != 0)
        Mathf::Report("Vector2 index out of range");
    return x;
}

float Vector2::operator[](int i) const
{
    if (i == 1)
        return y;
    if (i != 0)
        Mathf::Report("Vector2 index out of range");
    return x;
}

float Vector2::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const
{
    Vector2 v = *this;
    v.Normalize();
    return v;
}

void Vector2::Normalize()
{
    float mag = magnitude();
    if (mag > kEpsilon)
        *this /= mag;
    else
        *this = zero();
}

float Vector2::Distance(const Vector2& a, const Vector2& b)
{
    return (a - b).magnitude();
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta)
{
    Vector2 delta = target - current;
    float sqrDist = delta.sqrMagnitude();
    // Squaring loses the sign, so without the >= 0 test a delta of -5 would snap to a target 3
    // away instead of backing off. The zero test keeps the division below from being 0 / 0.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float dist = std::sqrt(sqrDist);
    return current + delta / dist * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    if (from.sqrMagnitude() * to.sqrMagnitude() < kEpsilonNormalSqrt)
        return 0.0f;
    // atan2 keeps small angles exact where acos of a rounded dot would not.
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to)
{
    // The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, giving +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength)
{
    float sqrMag = v.sqrMagnitude();
    if (sqrMag > maxLength * maxLength)
        return v / std::sqrt(sqrMag) * maxLength;
    return v;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime)
{
    // Written as a negation so that a NaN step also returns here, with currentVelocity untouched.
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715, about 0.368.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 change = current - target;
    Vector2 originalTo = target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    // The spring aims at this nearer point when the gap was clamped; originalTo keeps the real
    // goal for the overshoot test.
    target = current - change;

    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector2 output = target + (change + temp) * exp;

    // Never overshoot the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f)
    {
        output = originalTo;
        currentVelocity = zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v)
{
    return os << '(' << v.x << ", " << v.y << ')';
}
} // namespace engine
