/*
 * Checks quaternion rotations: Euler angles, look rotation, angle and axis, interpolation,
 * inverses and stepping towards a target. A quaternion and its negative are the same rotation, so
 * most results are compared by the angle between them or by what they do to a vector. The
 * bit-for-bit Euler test is the exception and compares the four components with a reference
 * product computed in double. Degenerate input, such as zero vectors and zero quaternions, is
 * expected to give the identity.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestSupport.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

struct EulerCase {
    Vector3 input;
    Vector3 expected;  // what eulerAngles() must give back, each in [0, 360)
};

// The product of the three half-angle rotations with every sine and cosine computed.
Quaternion EulerByFullProduct(float x, float y, float z) {
    // The factor pi / 360 converts degrees to radians and halves the angle in one go. All the work
    // is in double and is cut to float once at the end, since earlier rounding could change the
    // last bits this reference is compared on.
    const double hx = x * (3.14159265358979323846 / 360.0), hy = y * (3.14159265358979323846 / 360.0),
                 hz = z * (3.14159265358979323846 / 360.0);
    const double cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy),
                 cz = std::cos(hz), sz = std::sin(hz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

TEST(QuaternionEuler, ZeroAnglesGiveTheFullProductBitForBit) {
    // Both zeros are listed because the sign of a zero angle can carry through to the sign of a
    // zero component. With 8 values per axis, 512 combinations cover zero on none, some or all of
    // the axes.
    const float angles[] = {0.0f, -0.0f, 1e-30f, -45.0f, 90.0f, 180.0f, -180.0f, 359.9f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const Quaternion got = Quaternion::Euler(x, y, z), want = EulerByFullProduct(x, y, z);
                // 0.0 and -0.0 compare equal, so the signs need their own check beside the value
                // comparison below.
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << x << " " << y << " " << z;
                // Compares the components directly because == on quaternions is approximate and
                // would accept differences in the last bits.
                EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
                    << x << " " << y << " " << z;
            }
}

TEST(QuaternionEuler, RoundTripsThroughEulerAngles) {
    // At a pitch of 90, yaw and roll turn about the same line: 30 - 40 = -10 comes back as a yaw
    // of 350 with no roll. At -90 the two add up to 70. A pitch of 120 is written as 60 with the
    // other two angles turned by 180.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 120, -45}, {330, 120, 315}},
        {{45, 0, 0}, {45, 0, 0}},
        {{-45, 0, 0}, {315, 0, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{0, 180, 0}, {0, 180, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 10, 20}, {271, 10, 20}},
        {{89, -170, 170}, {89, 190, 170}},
        {{-89, 200, -30}, {271, 200, 330}},
        {{88.5f, 359, 1}, {88.5f, 359, 1}},
        {{0, 360, 0}, {0, 0, 0}},
        {{360, 720, -360}, {0, 0, 0}},
        {{0, -0.5f, 0}, {0, 359.5f, 0}},
        {{10, 350, 359.9f}, {10, 350, 359.9f}},
        {{0.001f, 0, 0}, {0.001f, 0, 0}},
        // A pitch outside [-90, 90] comes back as the equivalent one inside it.
        {{120, 0, 0}, {60, 180, 180}},
        // Straight up or down only yaw -+ roll is defined; it all goes to yaw.
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 angles = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0.0f);
            // 360 itself is excluded. A tiny negative angle plus 360 can round to exactly 360 in
            // float, and that must be reported as 0.
            EXPECT_LT(angles[i], 360.0f);
            // The difference is taken round the circle, so 359.999 counts as close to 0.
            EXPECT_NEAR(Mathf::DeltaAngle(angles[i], c.expected[i]), 0.0f, 2e-3f) << "component " << i;
        }
        // Whatever angles came back, they have to rebuild the same rotation; this covers the cases
        // where the angles differ from the input.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), q));
    }
}

struct OrderCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionEuler, AppliesRollThenPitchThenYaw) {
    // Three turns of 90 on right: the roll takes it to up, the pitch takes up to forward, and the
    // yaw takes forward back to right. In the pitch-before-yaw case, forward goes down and the yaw
    // leaves it there; yaw first would end at right instead.
    const OrderCase cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        // Each of these ends somewhere else if two of the rotations are swapped.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},   // pitch before yaw
        {{0, 90, 90}, Vector3::right(), Vector3::up()},       // roll before yaw
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},  // roll before pitch
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
    // Yaw stands on the left and roll on the right, as the rightmost factor acts first. Euler
    // takes its arguments as x, y, z, so the same angles appear there in another order.
    const Quaternion composed = Quaternion::AngleAxis(60, Vector3::up()) *
                                Quaternion::AngleAxis(30, Vector3::right()) *
                                Quaternion::AngleAxis(45, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 60, 45), composed));
    // The product applies its right operand first.
    const Vector3 v(0.3f, -1.2f, 2.0f);
    EXPECT_TRUE(Near(composed * v, Quaternion::AngleAxis(60, Vector3::up()) *
                                       (Quaternion::AngleAxis(30, Vector3::right()) *
                                        (Quaternion::AngleAxis(45, Vector3::forward()) * v))));
}

struct LookCase {
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
};

TEST(QuaternionLookRotation, FacesForwardWithUpInItsPlane) {
    // Looking straight down with forward as up is a pitch of 90: forward turns to down and the old
    // up turns to forward. The last case has an up that leans towards forward and must still give
    // no pitch.
    const LookCase cases[] = {
        {Vector3::forward(), Vector3::up(), Quaternion::identity()},
        {Vector3::right(), Vector3::up(), Quaternion::Euler(0, 90, 0)},
        {Vector3::back(), Vector3::up(), Quaternion::Euler(0, 180, 0)},
        {{1, 0, 1}, Vector3::up(), Quaternion::Euler(0, 45, 0)},
        {{0, 0, 5}, {0, 3, 0}, Quaternion::identity()},  // lengths do not matter
        {Vector3::down(), Vector3::forward(), Quaternion::Euler(90, 0, 0)},
        {Vector3::up(), Vector3::back(), Quaternion::Euler(-90, 0, 0)},
        {Vector3::forward(), Vector3::right(), Quaternion::Euler(0, 0, -90)},
        {{0, 0, 1}, {0, 1, 1}, Quaternion::identity()},  // up only picks the plane
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.forward) + " up " + ::testing::PrintToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, c.expected));
        EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized()));
        // The right axis must be at right angles to the requested up. With the sign check below,
        // that keeps the resulting up in the plane of forward and up, on the requested side.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), c.up), 0.0f, 1e-5f);
        EXPECT_GT(Vector3::Dot(q * Vector3::up(), c.up), 0.0f);
    }
}

TEST(QuaternionLookRotation, DegenerateInputStillGivesAUsableRotation) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Not zero, but too short to give a reliable direction, so it is treated like the zero vector.
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 1e-7f}), Quaternion::identity());
    // Up parallel to forward: any rotation that faces forward will do.
    for (const Vector3& dir : {Vector3::up(), Vector3::down(), Vector3(0, 2, 0)}) {
        const Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
        // With no roll defined by the input, the test asks for what must hold in any case: unit
        // length, and forward facing the given direction.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::forward(), dir.normalized()));
    }
}

struct AxisCase {
    float angle;
    Vector3 axis;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionAngleAxis, RotatesAboutTheAxisAndReportsTheAngle) {
    // A third of a turn about (1, 1, 1) moves the axes round in a circle, so right becomes up. The
    // axis (0, 2, 0) shows that its length has no effect on the angle.
    const AxisCase cases[] = {
        {90, Vector3::up(), Vector3::forward(), Vector3::right()},
        {90, {0, 2, 0}, Vector3::forward(), Vector3::right()},
        {180, Vector3::right(), Vector3::up(), Vector3::down()},
        {-90, Vector3::forward(), Vector3::right(), Vector3::down()},
        {120, {1, 1, 1}, Vector3::right(), Vector3::up()},
        {45, Vector3::zero(), {1, 2, 3}, {1, 2, 3}},  // no axis: no rotation
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.angle);
        const Quaternion q = Quaternion::AngleAxis(c.angle, c.axis);
        EXPECT_TRUE(Near(q * c.input, c.expected));
        // Without an axis the result does not turn at all, so neither the 45 degrees nor the axis
        // could be read back.
        if (c.axis == Vector3::zero()) continue;
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), std::fabs(c.angle), 1e-3f);
        float angle = 0;
        Vector3 axis;
        q.ToAngleAxis(angle, axis);
        // Compares the rebuilt rotation, not the angle and axis themselves: -90 about an axis may
        // be reported as 90 about the opposite one.
        EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(angle, axis), q));
        EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-5f);
    }
}

TEST(QuaternionAngleAxis, AngleIsTheShortestAndPreciseWhenSmall) {
    struct Case {
        float angle;
        float expected;
    };
    // Turns over 180 are reported the short way round, so 270 gives 90 and 360 gives 0. For 0.05
    // degrees the cosine of the half angle is less than two float steps below 1, so an arccosine
    // of it alone could not meet the tolerance.
    const Case cases[] = {{0.05f, 0.05f}, {10, 10}, {179, 179}, {270, 90}, {360, 0}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.angle, {0.2f, 1, -0.4f});
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), c.expected, 2e-3f) << c.angle;
        // q and -q are the same rotation.
        EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 2e-3f) << c.angle;
    }
    // Starts at a value the call must replace. The identity has no axis of its own, and right is
    // the fixed answer, so callers still get a unit vector.
    float angle = -1;
    Vector3 axis;
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right());
}

TEST(QuaternionInterpolation, SlerpAndLerpFollowTheShorterArc) {
    struct Case {
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    // From 10 to 350 the short way passes through 0, so the midpoint is the identity and not a yaw
    // of 180. The negated yaw90 is the same rotation; without a sign flip the blend would take the
    // long way round.
    const Case cases[] = {
        {Quaternion::identity(), yaw90, 0.5f, Quaternion::Euler(0, 45, 0)},
        {Quaternion::identity(), Quaternion::Euler(0, 170, 0), 0.5f, Quaternion::Euler(0, 85, 0)},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f, Quaternion::identity()},
        {Quaternion::identity(), {-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}, 0.5f, Quaternion::Euler(0, 45, 0)},
        {Quaternion::Euler(90, 0, 0), Quaternion::Euler(0, 0, 90), 0.0f, Quaternion::Euler(90, 0, 0)},
        {Quaternion::Euler(90, 0, 0), Quaternion::Euler(0, 0, 90), 1.0f, Quaternion::Euler(0, 0, 90)},
        {Quaternion::identity(), yaw90, 1.5f, yaw90},  // t is clamped
        {Quaternion::identity(), yaw90, -2.0f, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, c.t), c.expected));
        // Both methods agree at the ends and, by symmetry, at the midpoint, so the table holds no
        // other values of t once they are clamped.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, c.t), c.expected));  // symmetric cases only
    }
    // One and a half times the 90 degree turn, which the clamped Slerp in the table cuts off at
    // 90.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), yaw90, 1.5f),
                             Quaternion::Euler(0, 135, 0)));
    // Slerp turns at a constant rate; a normalised lerp does not.
    const Quaternion far = Quaternion::Euler(0, 160, 0);
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::identity(), Quaternion::Slerp(Quaternion::identity(), far, 0.25f)),
        40.0f, 1e-2f);
    // A quarter of the way along 160 degrees, the normalised blend has turned about 34.5 degrees
    // where Slerp has turned 40. The wide arc is chosen to make the gap plain; for small arcs it
    // nearly vanishes.
    EXPECT_GT(std::fabs(Quaternion::Angle(Quaternion::identity(),
                                          Quaternion::Lerp(Quaternion::identity(), far, 0.25f)) -
                        40.0f),
              1.0f);
}

TEST(QuaternionInverse, UndoesTheRotation) {
    // The last entry has a squared length of 8. Its product with the plain conjugate would have
    // length 8, so the inverse has to divide by the squared length as well.
    const Quaternion cases[] = {
        Quaternion::identity(),          Quaternion::Euler(30, 45, 60),
        Quaternion::Euler(-89, 200, 10), Quaternion::AngleAxis(180, {1, 1, 0}),
        {0.0f, 2.0f, 0.0f, 2.0f},  // not unit: the inverse still multiplies back to identity
    };
    const Vector3 v(1.5f, -2.0f, 0.25f);
    for (const Quaternion& q : cases) {
        SCOPED_TRACE(::testing::PrintToString(q));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
        EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
        // Scaled to unit length first, so the vector check tests the inverse alone and not what a
        // longer quaternion does to a vector.
        const Quaternion unit = q.normalized();
        EXPECT_TRUE(Near(Quaternion::Inverse(unit) * (unit * v), v));
    }
    // A zero quaternion has no inverse and no direction; the identity is returned instead of the
    // NaN that dividing by its length would give.
    EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity());
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity());
}

TEST(QuaternionFromTo, TurnsOneDirectionOntoTheOther) {
    // Opposite directions have a zero cross product, so the axis cannot come from it and has to be
    // picked another way. Many axes are right, which is why the checks look at the turned vector
    // and the angle, not at a fixed quaternion.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::forward(), Vector3::right()},
        {Vector3::right(), Vector3::right()},
        {Vector3::up(), Vector3::down()},  // opposite: a half turn about some perpendicular
        {Vector3::forward(), Vector3::back()},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {{0, 0, 10}, {0, 3, 3}},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(::testing::PrintToString(from) + " -> " + ::testing::PrintToString(to));
        const Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(Near(q * from.normalized(), to.normalized()));
        // Facing the right way would still allow an extra twist about the target direction.
        // Requiring the smallest possible angle rules that out.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(from, to), 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionRotateTowards, StepsAtMostTheLimitAndLandsOnTheTarget) {
    const Quaternion target = Quaternion::Euler(20, 150, -10);
    const float total = Quaternion::Angle(Quaternion::identity(), target);
    Quaternion q = Quaternion::identity();
    float previous = total;
    int steps = 0;
    // The loop ends just short of exact equality because the measured angle carries rounding, and
    // the cap of 100 stops it if the steps make no progress.
    while (Quaternion::Angle(q, target) > 0.01f && steps < 100) {
        const Quaternion next = Quaternion::RotateTowards(q, target, 7.0f);
        EXPECT_LE(Quaternion::Angle(q, next), 7.0f + 1e-3f);
        const float remaining = Quaternion::Angle(next, target);
        EXPECT_LT(remaining, previous);
        previous = remaining;
        q = next;
        ++steps;
    }
    // Full steps of 7 degrees and one shorter one to finish: the count matches when no step falls
    // short and the last lands on the target.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(Quaternion::identity(), target, 1000.0f), target, 1e-3f));
}

TEST(QuaternionEquality, IsApproximate) {
    // Half of a 0.05 degree turn changes the cosine by about 1e-7, too little for == to notice,
    // while a full degree is told apart. EXPECT_EQ on quaternions in these tests therefore means
    // nearly equal.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion::Euler(10.05f, 20, 30));
    EXPECT_NE(q, Quaternion::Euler(11, 20, 30));
    EXPECT_EQ(Quaternion(), Quaternion::identity());
}

}  // namespace
