// Shared helpers for the maths tests: readable failure output and tolerance comparisons.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Math.h"

namespace engine {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print. Elsewhere they would be missed and a failure could show raw
// bytes instead of values.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler";
    // The Euler angles go through the Vector3 overload, which has to be declared above this
    // function for the call to find it.
    PrintTo(q.eulerAngles(), os);
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int r = 0; r < 4; ++r) {
        *os << (r == 0 ? "[" : " ");
        // Rows go through the Vector4 overload, one per pass, so the output reads in the same row
        // and column order as m(r, c).
        PrintTo(m.GetRow(r), os);
    }
    *os << "]";
}

}  // namespace engine

namespace mathtest {

inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float tolerance = 1e-4f) {
    // Written as "close enough passes", so a NaN distance compares false and ends up as a failure.
    // The bound itself is accepted.
    if (engine::Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

// Same rotation within `degrees`, whatever the sign of the quaternions.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                               const engine::Quaternion& expected, float degrees = 0.01f) {
    // The angle is in degrees. As above, a NaN result fails because the comparison asks for
    // success.
    const float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << angle
                                         << " deg from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult NearMatrix(const engine::Matrix4x4& actual,
                                             const engine::Matrix4x4& expected, float tolerance = 1e-4f) {
    // Stops at the first element that differs, going along the rows, and prints both matrices
    // whole. The comparison is strict, so a tolerance of 0 is usable and asks for equal elements;
    // the transpose and singular-matrix tests rely on that.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(actual(r, c) - expected(r, c)) > tolerance)
                return ::testing::AssertionFailure() << "element (" << r << ", " << c << ") differs:\n"
                                                     << ::testing::PrintToString(actual) << "\nvs\n"
                                                     << ::testing::PrintToString(expected);
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
