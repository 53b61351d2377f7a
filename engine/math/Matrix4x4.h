// 4x4 float matrix, column-major with column vectors: m * v transforms v, and a * b applies b
// first. Transform matrices follow TRS (scale, then rotate, then translate).
#pragma once

#include <cassert>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    // columns[c][r] is the element at row r, column c. Defaults to all zeros.
    Vector4 columns[4] = {};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                        const Vector4& column3)
        : columns{column0, column1, column2, column3} {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }

    float& operator()(int row, int column) {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4);
        return columns[column & 3][row & 3];
    }
    float operator()(int row, int column) const {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4);
        return columns[column & 3][row & 3];
    }
    Vector4 GetColumn(int index) const {
        assert(index >= 0 && index < 4);
        return columns[index & 3];
    }
    void SetColumn(int index, const Vector4& column) {
        assert(index >= 0 && index < 4);
        columns[index & 3] = column;
    }
    Vector4 GetRow(int index) const {
        assert(index >= 0 && index < 4);
        const int r = index & 3;
        return {columns[0][r], columns[1][r], columns[2][r], columns[3][r]};
    }
    void SetRow(int index, const Vector4& row) {
        assert(index >= 0 && index < 4);
        const int r = index & 3;
        columns[0][r] = row.x;
        columns[1][r] = row.y;
        columns[2][r] = row.z;
        columns[3][r] = row.w;
    }

    // Scale first, then rotate, then translate.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        *this = TRS(position, rotation, scale);
    }
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // Projection in the OpenGL convention: view space looks down -z (the view matrix flips z),
    // and clip z/w runs from -1 at the near plane to +1 at the far plane. fov is the vertical
    // field of view [degrees], aspect is width / height.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    // Orthographic projection in the same convention.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Places an object at from with its forward towards to (object-to-world, not a view
    // matrix); the same as TRS(from, LookRotation(to - from, up), one).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    // A singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    Matrix4x4 transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    float determinant() const;
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }
    bool isIdentity() const { return *this == identity(); }

    // Full projective transform, dividing by w (skipped when w is zero).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: the bottom row is taken as (0, 0, 0, 1).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Rotation and scale only, no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    // Rotation of the upper 3x3 with its scale removed; a mirroring matrix is read as a
    // rotation with a negative x scale, to match lossyScale().
    Quaternion rotation() const;
    // Lengths of the first three columns, x negated when the matrix mirrors.
    Vector3 lossyScale() const;
    Vector3 GetPosition() const { return {columns[3].x, columns[3].y, columns[3].z}; }
    // True when TRS can represent the matrix: the bottom row is (0, 0, 0, 1) and the 3x3 part
    // has non-zero, mutually orthogonal columns.
    bool ValidTRS() const;

    Matrix4x4 operator*(const Matrix4x4& rhs) const;
    Vector4 operator*(const Vector4& v) const {
        return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z + columns[3] * v.w;
    }
    // Approximate, column by column, as Vector4 compares.
    bool operator==(const Matrix4x4& o) const {
        return columns[0] == o.columns[0] && columns[1] == o.columns[1] && columns[2] == o.columns[2] &&
               columns[3] == o.columns[3];
    }
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }
};

}  // namespace engine
