#pragma once
// 4x4 matrix, column-major: m[col * 4 + row], so a column is 4 consecutive floats (GL upload order).
// Points are columns: M * p, and (A * B) applies B first.
//
// Spaces: the world is left-handed with +z forward. Ortho and Perspective build GL-style clip matrices
// for a view space that looks down -z (right-handed, depth -1..1 in NDC). WorldToCameraMatrix bridges
// the two: it is the inverse of the camera's TRS with z flipped, so a camera looks along its +z.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <iosfwd>

namespace engine
{
struct Matrix4x4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Identity.
    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w}
    {
    }

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero()
    {
        return {Vector4::zero(), Vector4::zero(), Vector4::zero(), Vector4::zero()};
    }

    // Element at (row, col); indices outside 0..3 are reported and read m[0].
    float& operator()(int row, int col);
    float operator()(int row, int col) const;

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);

    // General inverse; a singular matrix gives zero(), never NaNs.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Full transform with the projective divide (for clip matrices); w == 0 leaves x, y, z undivided.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: rotation and scale only.
    Vector3 MultiplyVector(const Vector3& v) const;

    // GL clip matrices for a view space looking down -z; near and far are positive distances.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // World space -> GL view space for a camera at position with rotation: (TRS(position, rotation, 1)
    // with z negated)^-1, so the camera's +z forward becomes view -z.
    static Matrix4x4 WorldToCameraMatrix(const Vector3& position, const Quaternion& rotation);
    // Object-to-world matrix placed at from with +z towards to (not a view matrix).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of the upper 3x3, scale removed.
    Quaternion rotation() const;
    // Column lengths; x is negative when the 3x3 mirrors.
    Vector3 lossyScale() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
// Equal when every column compares equal as a Vector4 (approximately).
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
bool operator!=(const Matrix4x4& a, const Matrix4x4& b);

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);
} // namespace engine
