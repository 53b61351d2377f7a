/*
 * Checks the scalar maths functions, with the Vector3 versions of MoveTowards and SmoothDamp
 * beside them. Most tests run a table of inputs and exact or near results, while the movement
 * tests also step a value in a loop and check every step for overshoot and excess speed.
 * SmoothDamp keeps its state in a velocity variable owned by the caller, which must be passed on
 * from one call to the next. The default time step comes from a provider shared by the whole
 * process, so the test that installs one also removes it.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "tests/engine/math/MathTestSupport.h"

using engine::Mathf;
using engine::Vector3;

namespace {

TEST(MathfRound, RoundsHalvesToEven) {
    struct Case {
        float value;
        float expected;
    };
    // 0.49999997 is the largest float below 0.5; rounding by adding 0.5 and flooring would lift it
    // to 1, since the sum rounds up to 1.0. At 1e8 floats are already whole numbers and must pass
    // unchanged. A result of -0 also satisfies the expected 0, as the two compare equal.
    const Case cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},       {-1.5f, -2},  {-2.5f, -2},
        {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {-2.4f, -2}, {0.49999997f, 0}, {1e8f, 1e8f}, {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.value), c.expected) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.expected)) << c.value;
    }
}

TEST(MathfRound, IntConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
    // A plain cast of a float outside the int range is undefined in C++, so the conversions must
    // settle on the nearest int limit, infinity included. NaN has no nearest value and gives 0.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfMoveTowards, StepsByTheLimitAndNeverPassesTheTarget) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    const Case cases[] = {
        {0, 10, 3, 3},  {0, 10, 15, 10}, {10, 0, 3, 7},
        {0, -1, 5, -1}, {5, 5, 1, 5},    {0, 10, -2, -2},  // a negative step moves away
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target;

    // The step follows the shorter way round. From 350 to 10 that is +20, so a step of 5 gives
    // 355, while a step of 30 reaches the target and returns it as 10, not 370. Results are not
    // wrapped: 720 towards 725 gives 721.
    const Case angleCases[] = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 180, 90, 90}, {720, 725, 1, 721},
    };
    for (const Case& c : angleCases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target;

    // Vectors: repeated steps land exactly on the target and never beyond it.
    const Vector3 target(0, 7.5f, -10);  // 12.5 away
    Vector3 v;
    int steps = 0;
    // The components are compared one by one so that nothing but an exact landing ends the loop.
    // The cap of 100 keeps a step that never arrives from hanging the test.
    while (!(v.x == target.x && v.y == target.y && v.z == target.z) && steps < 100) {
        v = Vector3::MoveTowards(v, target, 1.0f);
        // Distance is measured from the start point, the origin, so a step beyond the target would
        // exceed 12.5.
        EXPECT_LE(Vector3::Distance(v, Vector3::zero()), 12.5f + 1e-4f);
        ++steps;
    }
    // Twelve full steps cover 12 units and the thirteenth covers the remaining 0.5.
    EXPECT_EQ(steps, 13);
}

TEST(MathfAngles, DeltaAngleWrapsIntoTheHalfOpenCircle) {
    struct Case {
        float current, target, expected;
    };
    // The result lies above -180 and up to 180, so a half turn in either direction reports +180.
    // For -1000 to 1000 the difference is 2000; taking off five turns leaves 200, which is past a
    // half turn and becomes -160.
    const Case cases[] = {
        {0, 90, 90},   {90, 0, -90},  {350, 10, 20},  {10, 350, -20},      {0, 180, 180}, {0, -180, 180},
        {0, 540, 180}, {720, 30, 30}, {0, 181, -179}, {-1000, 1000, -160}, {45, 45, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-3f)
            << c.current << " -> " << c.target;

    // Half of the shorter +20 arc is added to 350, and the sum stays 360 without wrapping to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.25f), 5);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    // With a length of 2 the wave repeats every 4: 3 is on the way down at 4 - 3 = 1, and 5 is on
    // the way up again at 5 - 4 = 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
    struct Case {
        float current, target, smoothTime, maxSpeed, deltaTime;
        float velocity = 0;  // already moving towards the target: the spring alone would overshoot
    };
    const Case cases[] = {
        {0, 10, 0.3f, Mathf::Infinity, 1.0f / 60},
        {10, -5, 1.0f, Mathf::Infinity, 0.02f},
        {0, 100, 0.5f, 20, 1.0f / 30},
        {0, 1, 0.0f, Mathf::Infinity, 0.1f},  // tiny smooth time, big steps
        {0, 1, 0.05f, Mathf::Infinity, 0.5f},
        {5, 5, 0.3f, Mathf::Infinity, 0.02f},
        {0, 1, 0.3f, Mathf::Infinity, 1.0f / 60, 20},
        {0, -2, 0.5f, Mathf::Infinity, 0.1f, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " in " << c.smoothTime);
        // Sign gives 1 for 0, so the case that starts on its target still has a direction and the
        // overshoot check stays meaningful there.
        const float direction = Mathf::Sign(c.target - c.current);
        float x = c.current;
        float velocity = c.velocity;
        float time = 0;
        float previousGap = std::fabs(c.target - x);
        // Enough time for the spring and, with a speed limit, for the distance at that speed.
        const float duration = 10 * c.smoothTime + std::fabs(c.target - c.current) / c.maxSpeed + 1;
        // For 0 to 100 at a speed of 20 this runs for 10 * 0.5 + 100 / 20 + 1 = 11 seconds. With
        // an infinite speed limit the middle term is 0.
        while (time < duration) {
            // The velocity is updated by the call and read by the next one; resetting it between
            // steps would restart the motion each time.
            x = Mathf::SmoothDamp(x, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
            time += c.deltaTime;
            // Stops the test at the first NaN, which would otherwise be carried into the following
            // steps and fail the later checks again and again.
            ASSERT_FALSE(std::isnan(x));
            // Multiplying by the direction lets one comparison serve rising and falling cases: the
            // signed gap stays at or above 0 until the target is passed.
            EXPECT_GE((c.target - x) * direction, 0.0f) << "overshoot at t=" << time;
            const float gap = std::fabs(c.target - x);
            EXPECT_LE(gap, previousGap + 1e-6f) << "moved away at t=" << time;
            // Bounds the total distance covered, not a single step, with 1% slack for rounding. An
            // infinite limit makes the bound infinite, so those cases pass here.
            EXPECT_LE(std::fabs(x - c.current), c.maxSpeed * time * 1.01f + 1e-4f)
                << "too fast at t=" << time;
            previousGap = gap;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
    }
}

TEST(MathfSmoothDamp, VectorsStayOnCourseAndZeroDeltaChangesNothing) {
    const Vector3 start(0, 0, 0), target(3, 4, 0);
    Vector3 v = start, velocity;
    // 600 steps of 0.02 are 12 seconds, well over the 5 seconds that a distance of 5 needs at a
    // speed of 1.
    for (int i = 0; i < 600; ++i) {
        const Vector3 next = Vector3::SmoothDamp(v, target, velocity, 0.5f, 1.0f, 0.02f);
        // The dot product turns negative once the point crosses the plane through the target at
        // right angles to the course, which is the vector form of overshooting.
        EXPECT_GE(Vector3::Dot(target - next, target - start), 0.0f) << "overshoot at step " << i;
        EXPECT_LE(Vector3::Distance(next, v), 1.0f * 0.02f * 1.01f) << "too fast at step " << i;
        v = next;
    }
    EXPECT_TRUE(mathtest::Near(v, target, 1e-3f));

    // No time passing: unchanged, and no division by zero once the target is reached.
    float velocityScalar = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocityScalar, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(velocityScalar, 2.0f);
    Vector3 velocity3(1, 1, 1);
    EXPECT_EQ(Vector3::SmoothDamp(target, target, velocity3, 0.3f, Mathf::Infinity, 0.0f), target);
    EXPECT_FALSE(std::isnan(velocity3.x));
}

TEST(MathfSmoothDamp, DefaultDeltaComesFromTheInstalledProvider) {
    float a = 0, b = 0;
    Mathf::SetDefaultDeltaTimeProvider([] { return 0.1f; });
    const float viaProvider = Mathf::SmoothDamp(0, 10, a, 0.3f);
    // The provider is global, so it is removed before the remaining checks. Passing null brings
    // back the built-in step of 1/60, which the last line confirms and later tests may depend on.
    Mathf::SetDefaultDeltaTimeProvider(nullptr);
    EXPECT_FLOAT_EQ(viaProvider, Mathf::SmoothDamp(0, 10, b, 0.3f, Mathf::Infinity, 0.1f));
    // The velocities must agree too: the same position with a different velocity would part on the
    // next step.
    EXPECT_FLOAT_EQ(a, b);
    EXPECT_FLOAT_EQ(Mathf::DefaultDeltaTime(), 1.0f / 60);
}

TEST(MathfPowers, PowersOfTwo) {
    struct Case {
        int value;
        bool isPower;
        int next, closest;
    };
    // Zero and negative values have no power of two and give 0. Ties go up: 3 lies midway between
    // 2 and 4, and 6 midway between 4 and 8, while 5 is nearer to 4. Past 1 << 30 the next power
    // does not fit an int, so INT_MAX gives 1 << 30.
    const Case cases[] = {
        {0, false, 0, 0},
        {1, true, 1, 1},
        {2, true, 2, 2},
        {3, false, 4, 4},
        {5, false, 8, 4},
        {6, false, 8, 8},
        {12, false, 16, 16},
        {1000, false, 1024, 1024},
        {-4, false, 0, 0},
        {1 << 30, true, 1 << 30, 1 << 30},
        {INT_MAX, false, 1 << 30, 1 << 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    }
}

TEST(MathfScalars, EngineConventions) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    // An empty range would divide 0 by 0; the result is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, and times 10 gives
    // 1.5625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // An empty list has no maximum and gives 0.
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
    EXPECT_FLOAT_EQ(Mathf::Log(8, 2), 3);
    // 0.04045 is where the sRGB curve changes from its straight part to its power part, so a
    // mismatch between the two directions would show there.
    for (float c : {0.0f, 0.02f, 0.04045f, 0.2f, 0.5f, 1.0f})
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(c)), c, 1e-5f) << c;
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
}

TEST(MathfPerlinNoise, IsSmoothDeterministicAndInRange) {
    float minSeen = 1, maxSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        // The path starts at x = -100 and ends near 246, so both negative and positive cells are
        // sampled, at fractions that keep changing.
        const float x = i * 0.173f - 100, y = i * 0.0917f + 3;
        const float n = Mathf::PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
        // A move of 0.001 may change the value by less than 0.01, which a jump at a cell border
        // would break.
        EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + 1e-3f, y) - n), 0.01f);
        minSeen = std::fmin(minSeen, n);
        maxSeen = std::fmax(maxSeen, n);
    }
    // A constant 0.5 would pass all checks in the loop; these two ask that the noise really
    // spreads over its range.
    EXPECT_LT(minSeen, 0.3f);
    EXPECT_GT(maxSeen, 0.7f);
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 7), 0.5f);  // lattice points are zero crossings
    // Comparing the value with itself is not idle: EXPECT_FLOAT_EQ fails on NaN, so this asks for
    // a real number from coordinates far beyond the int range.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), Mathf::PerlinNoise(1e30f, -1e30f));
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(Mathf::Infinity, 0), 0.5f);
}

}  // namespace
