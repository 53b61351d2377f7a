/*
 * Checks the float and integer vector types by small worked values: equality and normalising,
 * interpolation, rounding, angles, projection and rotation. The tests are independent of each
 * other, and the larger ones run a table of cases through a pair of checks. Exact-looking
 * comparisons lean on the approximate equality of the vectors, while results that come from
 * trigonometry are compared with a stated tolerance or with Near.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "tests/engine/math/MathTestSupport.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;
using engine::Vector4;
using mathtest::Near;

namespace {

TEST(VectorBasics, EqualityIsApproximateAndNormalisingTinyVectorsGivesZero) {
    // A difference of 0.000005 still counts as equal and one of 0.0001 does not, so the tolerance
    // lies between them.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000005f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000005f, 2));
    EXPECT_NE(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.0001f));
    // A length of 1e-6 is too short to give a direction and yields zero, while 1e-4 is still
    // scaled up to a unit vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(0, 0, 1e-4f).normalized(), Vector3::forward());
    EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
    Vector3 v(0, 5, 0);
    v.Normalize();
    EXPECT_EQ(v, Vector3::up());
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6)[2], 6);
    // Left-handed: Cross(up, forward) is right.
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1), Vector4(1, 2, 3, 1));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 2, -1}), Vector3(2, 4, -3));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 2, -1}), Vector3(1, 2, -1));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 2, -1}), Vector3(2, 5, 3));
    // The factor 1.5 is clamped to 1 here, so the result stops at the end point; the unclamped
    // form carries on to 15.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(15, 0, 0));
    EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up
    // would give 3 for the first.
    EXPECT_EQ(Vector3Int::RoundToInt({2.5f, 3.5f, -0.5f}), Vector3Int(2, 4, 0));
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1.9f}), Vector2Int(-1, 1));
    EXPECT_FLOAT_EQ(Vector3Int::Distance({0, 0, 0}, {2, 3, 6}), 7);
}

TEST(VectorAngles, UnsignedAndSignedAngles) {
    struct Case {
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // The sign follows the cross product of from and to, seen along the axis. For (1,0,1) to
    // (0,0,3) the cross product is (0,-3,0), which points against up, so 45 degrees becomes -45.
    // Opposite vectors have a zero cross product and are expected to give +180.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90, 90},
        {Vector3::forward(), Vector3::left(), Vector3::up(), 90, -90},
        {Vector3::forward(), Vector3::back(), Vector3::up(), 180, 180},
        {{1, 0, 1}, {0, 0, 3}, Vector3::up(), 45, -45},
        {{1, 1, 0}, {1, 1, 0}, Vector3::up(), 0, 0},
        {Vector3::zero(), Vector3::up(), Vector3::up(), 0, 0},  // no direction, no angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
    }
    // In two dimensions a counter-clockwise turn is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90, 1e-3f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135, 1e-3f);
}

TEST(VectorProjection, ProjectReflectAndClamp) {
    const Vector3 v(3, 4, 5);
    // The length of the target direction, 10, must cancel out: the result is the part of v along
    // y, which is 4.
    EXPECT_EQ(Vector3::Project(v, {0, 10, 0}), Vector3(0, 4, 0));
    // A zero direction gives a zero result, not the NaN of a division by zero.
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up()), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up()), Vector2(1, 1));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 30, 40}, 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
    EXPECT_EQ(Vector2::ClampMagnitude({30, 40}, 5), Vector2(3, 4));
    // The normal is scaled to length 1 first, then the tangent loses its part along it: (1,1,0)
    // becomes (1,0,0).
    Vector3 normal(0, 2, 0), tangent(1, 1, 0);
    Vector3::OrthoNormalize(normal, tangent);
    EXPECT_EQ(normal, Vector3::up());
    EXPECT_EQ(tangent, Vector3::right());
}

TEST(VectorRotation, RotateTowardsAndSlerpTurnTheDirectionAndScaleTheLength) {
    const float quarter = 90 * Mathf::Deg2Rad;
    struct Case {
        Vector3 current, target;
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    // Angle and length are limited separately. In the second case 10 radians is more than the
    // quarter turn needed, so the direction arrives, but the length may grow by 1 at most, from 1
    // to 2 on its way to 3. The third case shows that generous limits do not overshoot the target.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), quarter / 2, 0, Vector3(1, 0, 1).normalized()},
        {Vector3::forward(), Vector3::right() * 3, 10, 1, Vector3::right() * 2},
        {Vector3::forward() * 2, Vector3::right(), 10, 10, Vector3::right()},
        {Vector3::forward(), Vector3::back(), quarter, 0, {}},          // opposite: some perpendicular
        {Vector3::zero(), Vector3::up() * 5, 1, 2, Vector3::up() * 2},  // no direction yet: moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.current) + " -> " + ::testing::PrintToString(c.target));
        const Vector3 r = Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude);
        // An empty expected value marks the opposite-direction case. The plane of the turn is not
        // determined there, so the test accepts any unit vector at a right angle to the start.
        if (c.expected == Vector3::zero()) {
            EXPECT_NEAR(Vector3::Dot(r, c.current), 0.0f, 1e-5f);
            EXPECT_NEAR(r.magnitude(), 1.0f, 1e-5f);
        } else {
            EXPECT_TRUE(Near(r, c.expected));
        }
    }
    // Halfway turns by 45 degrees and takes the mean of the lengths 1 and 3, which is 2.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward(), Vector3::right() * 3, 0.5f),
                     Vector3(1, 0, 1).normalized() * 2));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward(), Vector3::right(), 2.0f), Vector3::right()));
    // Factor 2 doubles the quarter turn to a half turn, ending at back.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::forward(), Vector3::right(), 2.0f), Vector3::back()));
    // With no starting direction to turn from, it moves in a straight line: a quarter of 4 is 1.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero(), Vector3::up() * 4, 0.25f), Vector3::up()));
}

}  // namespace
