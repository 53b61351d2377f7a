/*
 * Checks 4x4 transforms: building from position, rotation and scale, inverting, splitting back
 * into parts, and the projection and look-at matrices. One table of transforms, including mirrored
 * and very small scales, feeds both the inverse and the decomposition tests. Expected points are
 * worked out step by step with quaternions and vectors, so a fault in the matrix product cannot
 * hide behind itself. Tolerances differ between checks because rounding grows with distance and
 * with the inverse scale.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;
using mathtest::NearMatrix;
using mathtest::SameRotation;

namespace {

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},           {{10, -2, 3}, {0, 90, 0}, {2, 2, 2}},
    {{-5, 7, 0.5f}, {30, 45, 60}, {1, 3, 0.5f}}, {{100, 200, -300}, {-89, 10, 170}, {0.01f, 0.01f, 0.01f}},
    {{1, 2, 3}, {15, -120, 5}, {-1, 2, 0.5f}},  // mirrored
    {{0, 1, 0}, {0, 0, 45}, {1, -1, 1}},        // mirrored through y: read back as a negative x
};

TEST(Matrix4x4Trs, InverseUndoesTheTransform) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3, 4.5f, 2}, {100, -50, 25}};
    for (const TrsCase& c : kTrsCases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler) + " scale " + ::testing::PrintToString(c.scale));
        const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::identity(), 1e-4f));
        EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::identity(), 1e-4f));
        // Rotation and translation leave the determinant alone, so it equals the product of the
        // scales. A mirrored case is negative: -1 * 2 * 0.5 = -1.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
        for (const Vector3& p : points) {
            // The same transform without a matrix, in the order TRS stands for: scale first, then
            // rotate, then translate.
            const Vector3 expected = c.position + Quaternion::Euler(c.euler) * Vector3::Scale(p, c.scale);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-3f));
            // Float rounding of the transformed point, magnified by the inverse's scale.
            const float minScale =
                std::fmin(std::fabs(c.scale.x), std::fmin(std::fabs(c.scale.y), std::fabs(c.scale.z)));
            // For the fourth transform and the farthest point this is about 1e-6 * (374 + 115) /
            // 0.01 = 0.049, far looser than the fixed 1e-4 that serves near the origin.
            const float tolerance = 1e-6f * (c.position.magnitude() + p.magnitude()) / minScale + 1e-4f;
            EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, tolerance));
        }
    }
}

TEST(Matrix4x4Trs, DecomposesBackIntoPositionRotationAndScale) {
    for (const TrsCase& c : kTrsCases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler) + " scale " + ::testing::PrintToString(c.scale));
        const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        EXPECT_TRUE(m.ValidTRS());
        EXPECT_TRUE(Near(m.GetPosition(), c.position));
        // A mirrored matrix does not tell which axis was flipped, as flipping another axis and
        // adding a half turn gives the same matrix. The decomposition puts the sign on x, so a
        // negative y cannot be compared part by part.
        if (c.scale.y > 0) {
            EXPECT_TRUE(Near(m.lossyScale(), c.scale));
            EXPECT_TRUE(SameRotation(m.rotation(), Quaternion::Euler(c.euler), 0.05f));
        }
        // The parts may differ from the input but must multiply back to the same matrix, so this
        // check holds for all the cases, negative y included.
        const Matrix4x4 rebuilt = Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale());
        EXPECT_TRUE(NearMatrix(rebuilt, m, 1e-3f));
    }
}

TEST(Matrix4x4Transform, PointsMoveAndVectorsDoNot) {
    // Forward is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved to (12, 0, 0). A
    // vector skips the move and stays (2, 0, 0); with Vector4 the same choice is made by w being 1
    // or 0.
    const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::forward()), {12, 0, 0}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward()), {12, 0, 0}));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), {2, 0, 0}));
    EXPECT_TRUE(Near(Vector3(m * Vector4(Vector3::forward(), 1)), {12, 0, 0}));
    EXPECT_TRUE(Near(Vector3(m * Vector4(Vector3::forward(), 0)), {2, 0, 0}));
    // The product applies its right operand first: rotate, then translate.
    const Matrix4x4 tr = Matrix4x4::Translate({0, 5, 0}) * Matrix4x4::Rotate(Quaternion::Euler(90, 0, 0));
    // The pitch turns forward into (0, -1, 0) and the move lifts it to (0, 4, 0). In the opposite
    // order the result would be (0, -1, 5).
    EXPECT_TRUE(Near(tr.MultiplyPoint(Vector3::forward()), {0, 4, 0}));
    EXPECT_TRUE(NearMatrix(Matrix4x4::Scale({1, 2, 3}) * Matrix4x4::identity(), Matrix4x4::Scale({1, 2, 3})));
    // Element access: row, then column; translation lives in column 3.
    EXPECT_FLOAT_EQ(m(1, 3), 0.0f);
    EXPECT_FLOAT_EQ(m(0, 3), 10.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(10, 0, 0, 1));
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
    EXPECT_TRUE(NearMatrix(m.transpose().transpose(), m, 0.0f));
    EXPECT_EQ(m.transpose().GetColumn(0), m.GetRow(0));
}

TEST(Matrix4x4Transform, SingularMatrixInvertsToZero) {
    // A scale of 0 on y makes the determinant 0, so no inverse exists. The zero matrix is the
    // agreed answer, checked with a tolerance of 0 so that no infinity or leftover value gets
    // through.
    EXPECT_TRUE(NearMatrix(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero(), 0.0f));
    EXPECT_TRUE(NearMatrix(Matrix4x4::zero().inverse(), Matrix4x4::zero(), 0.0f));
    EXPECT_FALSE(Matrix4x4::Scale({1, 0, 1}).ValidTRS());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    // A default-constructed matrix is not the identity; code that wants one has to ask for it.
    EXPECT_FALSE(Matrix4x4().isIdentity());
}

TEST(Matrix4x4Projection, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float fov = 60, aspect = 16.0f / 9.0f, zNear = 0.3f, zFar = 1000;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the height of the view at distance 1, tan(30°) or about 0.577. Multiplied by the
    // distance it gives the edge of the frustum at that depth.
    const float halfHeight = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    struct Case {
        Vector3 view;  // view space looks down -z
        Vector3 ndc;
    };
    // Depth runs from -1 at the near plane to 1 at the far plane, but not evenly. At distance 10
    // it is 1000.3 / 999.7 - 600 / (999.7 * 10) = 0.94058, so a hundredth of the range already
    // uses up most of the clip depth.
    const Case cases[] = {
        {{0, 0, -zNear}, {0, 0, -1}},
        {{0, 0, -zFar}, {0, 0, 1}},
        {{0, 10 * halfHeight, -10}, {0, 1, 0.94058f}},
        {{-10 * halfHeight * aspect, -10 * halfHeight, -10}, {-1, -1, 0.94058f}},
        {{50 * halfHeight * aspect, 0, -50}, {1, 0, 0.98860f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.view));
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 2e-4f));
    }
    // Affine multiplication ignores the perspective divide.
    EXPECT_FALSE(Near(p.MultiplyPoint3x4({0, 1, -10}), p.MultiplyPoint({0, 1, -10})));

    // Near and far are distances, so they lie at z = -0.5 and z = -10. Depth is linear here,
    // unlike in the perspective case: the midpoint 5.25 lands on 0.
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -10}), {1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -5.25f}), {0, 0, 0}));
}

TEST(Matrix4x4Projection, LookAtPlacesAnObjectFacingItsTarget) {
    // The target lies 5 units along +x, so local forward must come out as right. The matrix places
    // the object in the world and is not a view matrix, hence its position is the eye point
    // itself.
    const Matrix4x4 m = Matrix4x4::LookAt({1, 2, 3}, {6, 2, 3}, Vector3::up());
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up()), Vector3::up()));
    EXPECT_TRUE(
        NearMatrix(Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10}, Vector3::up()), Matrix4x4::Translate({1, 2, 3})));
}

}  // namespace
