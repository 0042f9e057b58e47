/*
 * Builds, combines, inverts and applies 4x4 transforms stored by columns, with translation in
 * m[12..14]. Object matrices come from TRS, which scales and moves the result of Rotate; LookAt
 * and WorldToCameraMatrix are in turn built on TRS, with the orientation work left to Quaternion.
 * The inverse and the determinant share one set of 2x2 minors computed in double precision.
 * Element, row and column access checks its indices and reports bad ones through Mathf::Report,
 * while the arithmetic indexes m directly.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace engine
{
namespace
{
bool ValidIndex(int i)
{
    return i >= 0 && i < 4;
}
} // namespace

float& Matrix4x4::operator()(int row, int col)
{
    if (!ValidIndex(row) || !ValidIndex(col))
    {
        Mathf::Report("Matrix4x4 index out of range");
        // A reference has to be returned even for a bad index, so it refers to element (0, 0) and
        // stays inside the array.
        return m[0];
    }
    return m[col * 4 + row];
}

float Matrix4x4::operator()(int row, int col) const
{
    // Reuses the checked lookup above. The cast does not break constness, because the element is
    // only read and returned by value.
    return const_cast<Matrix4x4&>(*this)(row, col);
}

Vector4 Matrix4x4::GetColumn(int col) const
{
    if (!ValidIndex(col))
    {
        Mathf::Report("Matrix4x4 column out of range");
        return Vector4::zero();
    }
    const float* c = m + col * 4;
    return {c[0], c[1], c[2], c[3]};
}

Vector4 Matrix4x4::GetRow(int row) const
{
    if (!ValidIndex(row))
    {
        Mathf::Report("Matrix4x4 row out of range");
        return Vector4::zero();
    }
    // Elements of one row lie 4 floats apart, since each column is contiguous.
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v)
{
    if (!ValidIndex(col))
    {
        Mathf::Report("Matrix4x4 column out of range");
        // A bad index leaves the matrix unchanged.
        return;
    }
    float* c = m + col * 4;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
    c[3] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v)
{
    if (!ValidIndex(row))
    {
        Mathf::Report("Matrix4x4 row out of range");
        return;
    }
    m[row] = v.x;
    m[4 + row] = v.y;
    m[8 + row] = v.z;
    m[12 + row] = v.w;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // Gives the same result as Translate * Rotate * Scale without two full products: scaling on
    // the right multiplies whole columns, and translation on the left only fills the last one. The
    // bottom row stays 0, 0, 0, 1 from Rotate.
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row)
    {
        r.m[0 + row] *= scale.x;
        r.m[4 + row] *= scale.y;
        r.m[8 + row] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

void Matrix4x4::SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    *this = TRS(position, rotation, scale);
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v)
{
    Matrix4x4 r;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

// Expands the unit quaternion into its matrix. q is not normalized here, so a non-unit q gives a
// matrix that is not a pure rotation. For 90 degrees about z, z = w = 0.7071, so zz and wz are
// both 1; then m[0] = 0 and m[1] = 1, and the x axis turns onto +y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    // Column 0.
    r.m[0] = 1.0f - (yy + zz);
    r.m[1] = xy + wz;
    r.m[2] = xz - wy;
    // Column 1.
    r.m[4] = xy - wz;
    r.m[5] = 1.0f - (xx + zz);
    r.m[6] = yz + wx;
    // Column 2.
    r.m[8] = xz + wy;
    r.m[9] = yz - wx;
    r.m[10] = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

namespace
{
// 2x2 minors of the top two and bottom two rows; the 4x4 determinant and adjugate are built from them.
struct Minors
{
    // Index i stands for the column pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3) in that order,
    // for rows 0 and 1 in s and for rows 2 and 3 in c. Hence s[i] and c[5 - i] cover complementary
    // columns.
    double s[6];
    double c[6];
    double det;
};

Minors ComputeMinors(const float* m)
{
    auto a = [m](int row, int col) { return double(m[col * 4 + row]); };
    Minors r{};
    r.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    r.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    r.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    r.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    r.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    r.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    r.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    r.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    r.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    r.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    r.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    r.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    // Laplace expansion along the top two rows: each minor times its complement, with alternating
    // signs given by the column pairs. The order of s and c must stay in step with this line and
    // with inverse().
    r.det = r.s[0] * r.c[5] - r.s[1] * r.c[4] + r.s[2] * r.c[3] + r.s[3] * r.c[2] - r.s[4] * r.c[1] +
            r.s[5] * r.c[0];
    return r;
}
} // namespace

float Matrix4x4::determinant() const
{
    return float(ComputeMinors(m).det);
}

// Divides the adjugate by the determinant. Each entry of b is a signed 3x3 cofactor, already
// transposed, expanded along one row or column with the shared minors: c serves the first two
// columns of b and s the last two.
Matrix4x4 Matrix4x4::inverse() const
{
    Minors k = ComputeMinors(m);
    // Only an exactly zero or non-finite determinant is turned away; a nearly singular matrix is
    // still inverted and can give very large entries.
    if (k.det == 0.0 || !std::isfinite(k.det))
        return zero();
    auto a = [this](int row, int col) { return double(m[col * 4 + row]); };
    const double* s = k.s;
    const double* c = k.c;
    double inv = 1.0 / k.det;
    double b[4][4];
    b[0][0] = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]);
    b[0][1] = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]);
    b[0][2] = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]);
    b[0][3] = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]);
    b[1][0] = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]);
    b[1][1] = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]);
    b[1][2] = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]);
    b[1][3] = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]);
    b[2][0] = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]);
    b[2][1] = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]);
    b[2][2] = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]);
    b[2][3] = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]);
    b[3][0] = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]);
    b[3][1] = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]);
    b[3][2] = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]);
    b[3][3] = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]);
    Matrix4x4 r;
    // b is indexed by row and column, so this step also converts to column-major storage.
    // Narrowing to float waits until after the division.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[col * 4 + row] = float(b[row][col] * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[col * 4 + row] = m[row * 4 + col];
    return r;
}

bool Matrix4x4::isIdentity() const
{
    for (int i = 0; i < 16; ++i)
    {
        // Diagonal elements sit at 0, 5, 10 and 15, the multiples of 5. The comparison is exact,
        // unlike operator==, so a matrix that has picked up rounding error is not identity here.
        float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (m[i] != expected)
            return false;
    }
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const
{
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    // For an affine matrix w is 1 and the divide changes nothing; for a Perspective matrix w is
    // the distance in front of the camera.
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w == 0.0f)
        return {x, y, z};
    return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    // Leaves out m[12..14], so moving an object does not alter its directions. The result keeps
    // any scale and is not normalized.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Maps each range linearly onto -1..1, so opposite bounds must differ or the divisions fail. With
// left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x = 800 lands on 1. View z = -zNear
// lands on -1 and z = -zFar on 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    // fovDegrees is the full vertical angle: at 90 the half angle is 45 and cot is 1. Dividing by
    // aspect, width over height, narrows x to match.
    float cot = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r = zero();
    r.m[0] = cot / aspect;
    r.m[5] = cot;
    r.m[10] = -(zFar + zNear) / (zFar - zNear);
    // Puts -z into clip w, so the later divide shrinks distant points. m[15] must stay 0 for this,
    // which is why r starts as zero() and not as identity.
    r.m[11] = -1.0f;
    r.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::WorldToCameraMatrix(const Vector3& position, const Quaternion& rotation)
{
    // The flip stands on the left so that it acts after the inverse, on camera-space z: a point 5
    // units ahead of the camera ends up at view z = -5.
    return Scale({1.0f, 1.0f, -1.0f}) * TRS(position, rotation, Vector3::one()).inverse();
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up)
{
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Quaternion Matrix4x4::rotation() const
{
    // LookRotation normalizes forward and makes up perpendicular again, which removes the scale.
    // Column 0 is not read, so a mirrored matrix still yields a proper rotation and lossyScale()
    // carries the mirror in x.
    return Quaternion::LookRotation(Vector3(m[8], m[9], m[10]), Vector3(m[4], m[5], m[6]));
}

Vector3 Matrix4x4::lossyScale() const
{
    Vector3 c0(m[0], m[1], m[2]);
    Vector3 c1(m[4], m[5], m[6]);
    Vector3 c2(m[8], m[9], m[10]);
    float sx = c0.magnitude();
    // A negative triple product means the axes are mirrored. Lengths cannot tell which axis was
    // flipped, so x takes the sign: a TRS scale of (2, -3, 4) reads back as (-2, 3, 4).
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f)
        sx = -sx;
    return {sx, c1.magnitude(), c2.magnitude()};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r = Matrix4x4::zero();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            // Each column of the result is a applied to the same column of b. The sums go into a
            // separate r, so a = a * b works.
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v)
{
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int col = 0; col < 4; ++col)
        if (a.GetColumn(col) != b.GetColumn(col))
            return false;
    return true;
}

bool operator!=(const Matrix4x4& a, const Matrix4x4& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat)
{
    // Prints row by row, as matrices are written on paper, although storage runs by column. No
    // newline follows the closing bracket.
    for (int row = 0; row < 4; ++row)
    {
        os << (row == 0 ? "[" : " ");
        for (int col = 0; col < 4; ++col)
            os << mat.m[col * 4 + row] << (col < 3 ? "\t" : "");
        os << (row == 3 ? "]" : "\n");
    }
    return os;
}
} // namespace engine
