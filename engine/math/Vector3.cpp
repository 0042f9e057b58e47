/*
 * Does the 3D vector work that needs roots, trigonometry or a fallback for degenerate input.
 * Turning is built from three helpers: UnitAngle measures the angle, PerpendicularTowards finds
 * the second axis of the turning plane, and AnyPerpendicular supplies one when the two directions
 * are parallel or opposite. The helpers expect unit vectors, so callers divide out the lengths
 * first and put a length back afterwards.
 */
#include "engine/math/Vector3.h"

#include <cmath>
#include <ostream>

namespace engine
{
namespace
{
// Some unit vector perpendicular to the unit vector d.
Vector3 AnyPerpendicular(const Vector3& d)
{
    // The cross product shrinks to zero as d nears up or down. Below a length of about 0.001 it is
    // too short to trust, and right is then far from parallel to d.
    Vector3 p = Vector3::Cross(d, Vector3::up());
    if (p.sqrMagnitude() < 1e-6f)
        p = Vector3::Cross(d, Vector3::right());
    return p.normalized();
}

// Angle in radians between two unit vectors; atan2 keeps small and near-opposite angles exact.
float UnitAngle(const Vector3& a, const Vector3& b)
{
    return std::atan2(Vector3::Cross(a, b).magnitude(), Vector3::Dot(a, b));
}

// The unit vector in the plane of unit vectors a and b, perpendicular to a, on b's side.
Vector3 PerpendicularTowards(const Vector3& a, const Vector3& b)
{
    // Removing the part of b that lies along a leaves the perpendicular part. Parallel or opposite
    // inputs leave almost nothing and define no plane, so any perpendicular will do.
    Vector3 p = b - a * Vector3::Dot(a, b);
    if (p.sqrMagnitude() < 1e-12f)
        return AnyPerpendicular(a);
    return p.normalized();
}
} // namespace

float& Vector3::operator[](int i)
{
    if (i == 1)
        return y;
    if (i == 2)
        return z;
    if (i != 0)
        Mathf::Report("Vector3 index out of range");
    return x;
}

float Vector3::operator[](int i) const
{
    if (i == 1)
        return y;
    if (i == 2)
        return z;
    if (i != 0)
        Mathf::Report("Vector3 index out of range");
    return x;
}

float Vector3::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const
{
    Vector3 v = *this;
    v.Normalize();
    return v;
}

void Vector3::Normalize()
{
    float mag = magnitude();
    if (mag > kEpsilon)
        *this /= mag;
    else
        *this = zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    return (a - b).magnitude();
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t)
{
    float magA = a.magnitude();
    float magB = b.magnitude();
    // A zero vector has no direction to turn from or to, so the blend is a straight line.
    if (magA < kEpsilon || magB < kEpsilon)
        return LerpUnclamped(a, b, t);
    Vector3 da = a / magA;
    Vector3 db = b / magB;
    float angle = UnitAngle(da, db);
    // Nearly equal directions need no turn. Opposite ones have an angle near PI and go on, turning
    // through whichever perpendicular the helper picks.
    if (angle < 1e-6f)
        return LerpUnclamped(a, b, t);
    Vector3 perp = PerpendicularTowards(da, db);
    // Direction and length are blended separately: (2, 0, 0) to (0, 4, 0) at t = 0.5 turns 45
    // degrees and has length 3, giving about (2.12, 2.12, 0).
    float theta = angle * t;
    Vector3 dir = da * std::cos(theta) + perp * std::sin(theta);
    return dir * Mathf::LerpUnclamped(magA, magB, t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    Vector3 delta = target - current;
    float sqrDist = delta.sqrMagnitude();
    // A negative delta must not reach the squared comparison, where it would look like a positive
    // one and jump to the target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float dist = std::sqrt(sqrDist);
    return current + delta / dist * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta)
{
    float magC = current.magnitude();
    float magT = target.magnitude();
    // With no direction to turn, maxRadiansDelta is ignored and maxMagnitudeDelta limits a
    // straight move.
    if (magC < kEpsilon || magT < kEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 dc = current / magC;
    Vector3 dt = target / magT;
    float newMag = Mathf::MoveTowards(magC, magT, maxMagnitudeDelta);
    float angle = UnitAngle(dc, dt);
    // Taking the target direction itself avoids turning past it and any rounding from the sine and
    // cosine.
    if (maxRadiansDelta >= angle)
        return dt * newMag;
    // Negative deltas turn away from target, but never beyond the opposite direction.
    float phi = Mathf::Max(maxRadiansDelta, angle - Mathf::PI);
    // For vectors 60 degrees apart the lower limit is 60 - 180 = -120, so a delta of -170 degrees
    // stops at -120, directly opposite target.
    Vector3 perp = PerpendicularTowards(dc, dt);
    Vector3 dir = dc * std::cos(phi) + perp * std::sin(phi);
    return dir * newMag;
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    if (from.sqrMagnitude() * to.sqrMagnitude() < kEpsilonNormalSqrt)
        return 0.0f;
    // The inputs need not be unit: cross length and dot product both scale with the two lengths,
    // which cancel in the ratio.
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    // The axis affects just the sign; the size is still the full angle between the vectors, not
    // the angle seen around the axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal)
{
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon)
        return zero();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives
    // 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(vector, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal)
{
    float sqrMag = Dot(planeNormal, planeNormal);
    // A zero normal defines no plane, so nothing is removed. This matches Project returning zero,
    // and the two results still add up to vector.
    if (sqrMag < Mathf::Epsilon)
        return vector;
    return vector - planeNormal * (Dot(vector, planeNormal) / sqrMag);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent)
{
    // The normal must be settled first, because the tangent is projected against it and
    // AnyPerpendicular needs it to be unit. Normalize turns a too short normal into zero, which
    // the next test replaces.
    normal.Normalize();
    if (normal == zero())
        normal = forward();
    Vector3 t = ProjectOnPlane(tangent, normal);
    // A tangent that is zero or parallel to the normal leaves nothing in the plane, and
    // normalizing that would give a zero tangent.
    if (t.magnitude() <= kEpsilon)
        t = AnyPerpendicular(normal);
    tangent = t.normalized();
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    float sqrMag = v.sqrMagnitude();
    if (sqrMag > maxLength * maxLength)
        return v / std::sqrt(sqrMag) * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime)
{
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Limiting the gap limits the speed: maxSpeed 10 with smoothTime 0.5 lets the spring feel at
    // most 5 units of distance.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;

    // temp must be computed from the old velocity before the next line overwrites it, since the
    // position below uses temp too.
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;

    // Never overshoot the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f)
    {
        // A positive dot product means output lies beyond the goal as seen from current. Clearing
        // the velocity as well stops the next call from carrying on past it.
        output = originalTo;
        currentVelocity = zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
} // namespace engine
