/*
 * Creates, converts and blends rotations held as quaternions (x, y, z, w). Directions become
 * rotations through LookRotation, which builds an orthonormal basis for FromBasis, or through
 * FromToRotation, and each falls back to a defined result when its directions are degenerate.
 * Blending goes through the unclamped forms, which take the shorter arc and normalize their
 * result. Angle conversions run in double and narrow to float at the end, and public angles are in
 * degrees.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace engine
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Degrees wrapped into [0, 360).
float WrapDegrees(double radians)
{
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    double deg = std::fmod(radians * (180.0 / kPi), 360.0);
    if (deg < 0.0)
        deg += 360.0;
    float f = float(deg);
    // A tiny negative angle gives a double just under 360 that rounds to 360.0f, so it is folded
    // to 0 to keep the upper bound open.
    return f >= 360.0f ? 0.0f : f;
}

// The rotation whose columns are the orthonormal basis (right, up, forward).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f)
{
    double m00 = r.x, m01 = u.x, m02 = f.x;
    double m10 = r.y, m11 = u.y, m12 = f.y;
    double m20 = r.z, m21 = u.z, m22 = f.z;
    double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Each branch takes the square root for a component known to be large, then divides by s,
    // which is four times that component. This keeps the divisor away from zero. For a half turn
    // about y the diagonal is -1, 1, -1 and the trace -1, so the m11 branch runs with s = 4 and qy
    // = 1.
    if (trace > 0.0)
    {
        double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    }
    else if (m11 > m22)
    {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    }
    else
    {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    // Takes out rounding error left from the basis and from narrowing to float.
    return Quaternion::Normalize(Quaternion(float(qx), float(qy), float(qz), float(qw)));
}

Vector3 AnyPerpendicular(const Vector3& d)
{
    Vector3 p = Vector3::Cross(d, Vector3::up());
    // A d almost parallel to up gives a cross product too short to normalize well; right is then
    // far from parallel and serves instead.
    if (p.sqrMagnitude() < 1e-6f)
        p = Vector3::Cross(d, Vector3::right());
    return p.normalized();
}
} // namespace

float& Quaternion::operator[](int i)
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
    // A bad index is reported and refers to x, so the caller still gets a valid reference.
    default:
        Mathf::Report("Quaternion index out of range");
        return x;
    }
}

float Quaternion::operator[](int i) const
{
    return const_cast<Quaternion&>(*this)[i];
}

// Angles are in degrees; kPi / 360 converts to radians and halves in one step, as quaternions use
// half angles. The rotation about z applies first, then x, then y, and eulerAngles() relies on
// that same order.
Quaternion Quaternion::Euler(float ex, float ey, float ez)
{
    double hx = double(ex) * (kPi / 360.0);
    double hy = double(ey) * (kPi / 360.0);
    double hz = double(ez) * (kPi / 360.0);
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded.
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    double qw = cy * cx * cz + sy * sx * sz;
    return {float(qx), float(qy), float(qz), float(qw)};
}

Quaternion Quaternion::Euler(const Vector3& euler)
{
    return Euler(euler.x, euler.y, euler.z);
}

// Reads pitch from m12 = -sin x, roll from m10 and m11, which are cos x times sin z and cos z, and
// yaw from sums in which the roll can be added or taken away again. The result describes the same
// rotation but not always the angles given to Euler: pitch comes out within 90 degrees of level,
// and each angle is wrapped into [0, 360).
Vector3 Quaternion::eulerAngles() const
{
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0)
        return Vector3::zero();
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // The rotation matrix entries that R = Ry * Rx * Rz pins down.
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m01 = 2.0 * (qx * qy - qw * qz);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m20 = 2.0 * (qx * qz - qw * qy);
    double m21 = 2.0 * (qy * qz + qw * qx);

    double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double sinX = -m12;
    double ax = std::atan2(sinX, cosX);
    // Near +-90 pitch only yaw - roll (or yaw + roll) is well defined; roll then goes to 0.
    double az = cosX < 1e-5 ? 0.0 : std::atan2(m10, m11);
    double ay;
    // The sign of sinX picks the pair whose factor, 1 + sin x or 1 - sin x, is at least 1, so
    // atan2 keeps good inputs even at the poles. Euler(90, 30, 10) has roll set to 0 and yaw to 30
    // - 10 = 20, which is the same rotation.
    if (sinX >= 0.0)
        ay = std::atan2(m01 - m20, m00 + m21) + az; // (1 + sin x) * (sin, cos)(y - z)
    else
        ay = std::atan2(-(m01 + m20), m00 - m21) - az; // (1 - sin x) * (sin, cos)(y + z)
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

void Quaternion::SetEulerAngles(const Vector3& euler)
{
    *this = Euler(euler);
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis)
{
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len < 1e-12)
        return identity();
    double half = double(angle) * (kPi / 360.0);
    // Dividing by len here means the axis need not be unit length: 90 degrees about (0, 2, 0)
    // gives s = 0.3536 and y = 0.7071.
    double s = std::sin(half) / len;
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const
{
    Quaternion q = normalized();
    // Rounding can leave w slightly beyond 1, where acos would return NaN.
    double qw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = float(2.0 * std::acos(qw) * (180.0 / kPi));
    double s = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    // With almost no vector part the angle is near 0 or 360, so the axis has no meaning and a
    // fixed unit one is returned.
    if (s < 1e-7)
    {
        axis = Vector3::right();
        return;
    }
    axis = Vector3(float(q.x / s), float(q.y / s), float(q.z / s));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    Vector3 f = forward.normalized();
    if (f == Vector3::zero())
        return identity();
    Vector3 r = Vector3::Cross(up, f);
    // up is parallel to the view direction, or zero, and cannot fix the roll, so the direct turn
    // from forward to f is used.
    if (r.sqrMagnitude() < 1e-12f)
        return FromToRotation(Vector3::forward(), f);
    r.Normalize();
    // Unit length already, because f and r are unit and perpendicular. The orders up x f and f x r
    // matter: with f = (0, 0, 1) and up = (0, 1, 0) they give r = (1, 0, 0) and u = (0, 1, 0).
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

void Quaternion::SetLookRotation(const Vector3& view, const Vector3& up)
{
    *this = LookRotation(view, up);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero())
        return identity();
    float d = Vector3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, leaving nothing to
    // normalize. Any axis perpendicular to a gives a valid half turn.
    if (d < -1.0f + 1e-6f)
        return AngleAxis(180.0f, AnyPerpendicular(a));
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalizing that pair
    // yields the sine and cosine of half the angle, with no trigonometry. Perpendicular inputs
    // give length 1 and w = 1, so both become 0.7071, a 90 degree turn.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

void Quaternion::SetFromToRotation(const Vector3& from, const Vector3& to)
{
    *this = FromToRotation(from, to);
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    float n = Dot(q, q);
    if (n < Mathf::Epsilon)
        return identity();
    // Dividing by the squared length makes this the true inverse for non-unit quaternions too: (0,
    // 0, 0, 2) gives w = 2 / 4 = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& qa, const Quaternion& qb, float t)
{
    Quaternion a = Normalize(qa);
    Quaternion b = Normalize(qb);
    double dot = Dot(a, b);
    if (dot < 0.0)
    {
        // q and -q are the same rotation, so negating b selects the shorter arc. It also keeps
        // theta at or below 90 degrees.
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
        dot = -dot;
    }
    double s0, s1;
    if (dot > 0.9999)
    {
        // Nearly the same rotation: sin(theta) would lose all precision.
        s0 = 1.0 - t;
        s1 = t;
    }
    else
    {
        double theta = std::acos(dot);
        double sinTheta = std::sin(theta);
        // These weights turn at constant speed along the arc; t outside 0..1 continues past the
        // ends. With theta = 60 degrees and t = 0.5 both are 0.577.
        s0 = std::sin((1.0 - t) * theta) / sinTheta;
        s1 = std::sin(t * theta) / sinTheta;
    }
    Quaternion r(float(a.x * s0 + b.x * s1), float(a.y * s0 + b.y * s1), float(a.z * s0 + b.z * s1),
                 float(a.w * s0 + b.w * s1));
    return Normalize(r);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    // Flips b for the shorter way, as in SlerpUnclamped. Blending in a straight line and
    // normalizing is cheaper, but the turning speed varies with t.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float s0 = 1.0f - t;
    float s1 = t * sign;
    return Normalize(
        Quaternion(a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    // Also avoids dividing by zero below.
    if (angle == 0.0f)
        return to;
    // Turning away stops at the opposite rotation, 180 degrees from to.
    float step = Mathf::Max(maxDegreesDelta, angle - 180.0f);
    // Turns the step into a fraction of the whole angle, capped at 1 so it cannot pass to. At
    // angle 90 and step 30, t is 1/3; at angle 170 and maxDegreesDelta -30, step is -10 and the
    // turn ends 180 degrees from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, step / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    // The relative rotation inverse(a) * b; atan2 of its parts keeps small angles exact.
    Quaternion r = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    // The absolute value of w treats q and -q alike, keeping the result in 0..180. atan2 depends
    // only on the ratio, so the inputs need not be unit length.
    return float(2.0 * std::atan2(v, std::fabs(double(r.w))) * (180.0 / kPi));
}

Quaternion Quaternion::Normalize(const Quaternion& q)
{
    float mag = std::sqrt(Dot(q, q));
    // A quaternion too short to divide by becomes identity, so callers always get a usable
    // rotation from an all-zero value.
    if (mag < Mathf::Epsilon)
        return identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::normalized() const
{
    return Normalize(*this);
}

void Quaternion::Normalize()
{
    *this = Normalize(*this);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q)
{
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
} // namespace engine
