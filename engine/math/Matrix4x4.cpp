// Out-of-line Matrix4x4: construction of transforms and projections, inversion, decomposition.
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Builds transform and projection matrices and takes them apart again. TRS is the common route:
// Rotate and LookAt go through it, while the other builders fill elements directly. Inversion and
// the determinant share one set of 2x2 minors, so both work from the same double-precision
// determinant. On the way back, rotation() and lossyScale() must agree on how a mirrored matrix is
// read, since together with the position they feed TRS again.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const Quaternion q = rotation.normalized();
    return {Vector4(q * Vector3::right() * scale.x, 0.0f), Vector4(q * Vector3::up() * scale.y, 0.0f),
            Vector4(q * Vector3::forward() * scale.z, 0.0f), Vector4(position, 1.0f)};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 m = identity();
    m.columns[3] = Vector4(offset, 1.0f);
    return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 m;
    m(0, 0) = scale.x;
    m(1, 1) = scale.y;
    m(2, 2) = scale.z;
    // The default matrix is all zeros, so the corner must be set or points would lose their w of
    // 1.
    m(3, 3) = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: a fov of 90 gives f = 1, so a point as far up as it is
    // deep lands on the clip edge.
    const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = (zFar + zNear) / depth;
    // With near 1 and far 3 the row is (-2, -3): z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3
    // = 1.
    m(2, 3) = 2.0f * zFar * zNear / depth;
    // Puts -z into w, which makes the later divide shrink distant points; m(3, 3) has to stay 0
    // for that.
    m(3, 2) = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity();
    m(0, 0) = 2.0f / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    m(2, 2) = -2.0f / (zFar - zNear);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

namespace {

// 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by the determinant and
// the inverse (Laplace expansion by complementary minors), in double for precision.
struct Minors {
    double a[4][4];
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;

    explicit Minors(const Matrix4x4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = m(r, c);
        // The suffixes 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in both s and
        // c.
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }

    // Each s pairs with the c of the two columns it leaves out, so the indices add up to 5.
    double Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const {
    // Narrowing can round a tiny determinant to 0: a uniform scale of 1e-16 gives 1e-48, yet
    // inverse() tests the double and still inverts it.
    return static_cast<float>(Minors(*this).Determinant());
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors n(*this);
    const double det = n.Determinant();
    // Only an exact zero counts as singular; a nearly singular matrix is still inverted, with
    // large elements. NaN or infinite input also ends here.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    const double k = 1.0 / det;
    const auto& a = n.a;
    double inv[4][4];
    // Adjugate over determinant: the first two columns of the result use the bottom-row minors c,
    // the last two the top-row minors s.
    inv[0][0] = (a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3) * k;
    inv[0][1] = (-a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3) * k;
    inv[0][2] = (a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3) * k;
    inv[0][3] = (-a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3) * k;
    inv[1][0] = (-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1) * k;
    inv[1][1] = (a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1) * k;
    inv[1][2] = (-a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1) * k;
    inv[1][3] = (a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1) * k;
    inv[2][0] = (a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0) * k;
    inv[2][1] = (-a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0) * k;
    inv[2][2] = (a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0) * k;
    inv[2][3] = (-a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0) * k;
    inv[3][0] = (-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0) * k;
    inv[3][1] = (a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0) * k;
    inv[3][2] = (-a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0) * k;
    inv[3][3] = (a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0) * k;
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result(r, c) = static_cast<float>(inv[r][c]);
    return result;
}

Matrix4x4 Matrix4x4::transpose() const {
    // The constructor takes columns, so handing it the rows transposes.
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    const Vector4 v = *this * Vector4(point, 1.0f);
    if (v.w == 0.0f) return Vector3(v);
    return Vector3(v.x / v.w, v.y / v.w, v.z / v.w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
    return Vector3(columns[0] * point.x + columns[1] * point.y + columns[2] * point.z + columns[3]);
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const {
    return Vector3(columns[0] * vector.x + columns[1] * vector.y + columns[2] * vector.z);
}

namespace {

bool Mirrors(const Matrix4x4& m) {
    // The sign of the triple product is that of the 3x3 determinant, so two negated axes cancel
    // out and count as a plain rotation.
    const Vector3 x(m.columns[0]), y(m.columns[1]), z(m.columns[2]);
    return Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f;
}

}  // namespace

Quaternion Matrix4x4::rotation() const {
    // LookRotation orthonormalises forward and up and ignores the x column, whose sign is what
    // a mirroring matrix flips (read as a negative x scale).
    return Quaternion::LookRotation(Vector3(columns[2]), Vector3(columns[1]));
}

Vector3 Matrix4x4::lossyScale() const {
    const float sx = Vector3(columns[0]).magnitude();
    // Which axis was negated can't be recovered: Scale (2, -3, 4) reads as (-2, 3, 4), and
    // rotation() supplies the half turn about z that makes up the difference.
    return {Mirrors(*this) ? -sx : sx, Vector3(columns[1]).magnitude(), Vector3(columns[2]).magnitude()};
}

bool Matrix4x4::ValidTRS() const {
    if (GetRow(3) != Vector4(0.0f, 0.0f, 0.0f, 1.0f)) return false;
    const Vector3 axes[3] = {Vector3(columns[0]), Vector3(columns[1]), Vector3(columns[2])};
    // The negated comparison also rejects NaN, and non-zero lengths are needed for the division
    // below.
    for (const Vector3& axis : axes)
        if (!(axis.sqrMagnitude() > 0.0f) || !std::isfinite(axis.sqrMagnitude())) return false;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = axes[i];
        const Vector3& b = axes[(i + 1) % 3];
        // Dividing by both lengths makes the tolerance independent of scale; 1e-4 allows about
        // 0.006 degrees off square.
        const float cosine = Vector3::Dot(a, b) / (a.magnitude() * b.magnitude());
        if (std::fabs(cosine) > 1e-4f) return false;
    }
    return true;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
    // Each result column is the matching rhs column transformed by this matrix, which is why rhs
    // applies first.
    return {*this * rhs.columns[0], *this * rhs.columns[1], *this * rhs.columns[2], *this * rhs.columns[3]};
}

}  // namespace engine
