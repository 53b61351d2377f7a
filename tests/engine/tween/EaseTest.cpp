// The easing curves: endpoints, known values, the In/Out mirror, and names for content.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

using engine::Ease;
using engine::Easing;

namespace {

// Evaluates the curves as plain functions of time, with no loop or tween involved. This list
// drives the endpoint and the name tests, so a curve left out of it is missed by both; the value
// and mirror tests keep tables of their own. Ease::Unset is not a curve here and serves only as a
// marker for parsing.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_FLOAT_EQ(Easing::Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Easing::Evaluate(e, 1), 1);
        // Outside the unit interval (and NaN) the time is clamped.
        EXPECT_FLOAT_EQ(Easing::Evaluate(e, -0.5f), 0);
        EXPECT_FLOAT_EQ(Easing::Evaluate(e, 2), 1);
        // NaN has to count as the start. It compares false with everything, so the order of the
        // comparisons in a clamp decides where it lands.
        EXPECT_FLOAT_EQ(Easing::Evaluate(e, std::nanf("")), 0);
        // Near the ends the curves approach their end values (no jump at 0 or 1).
        EXPECT_NEAR(Easing::Evaluate(e, 1e-6f), 0, 0.01f);
        // This time is still below 1 as a float, so the curve itself is evaluated, not the clamp.
        // The tolerance is needed: InCirc is so steep here that it is still about 0.0014 short of
        // 1.
        EXPECT_NEAR(Easing::Evaluate(e, 1 - 1e-6f), 1, 0.01f);
    }
}

TEST(EaseTest, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // An InOut curve is two half-size copies: InOutQuad at 0.25 is half of InQuad at 0.5, so
    // 0.125, and at 0.75 it is 1 - 0.125. InExpo at 0.5 is 2 to the power -5, and OutExpo is 1
    // minus that.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1 - std::cos(0.25f * 3.14159265f))},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},  // the first bounce touches the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::Name(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, OutCurvesMirrorInCurvesAndInOutIsSymmetric) {
    // The order within a row matters: In, Out, InOut, read below as p[0], p[1] and p[2].
    const Ease pairs[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(Easing::Name(p[0]));
        // Samples run from 0.05 to 0.95, so they keep clear of the clamped ends.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            // For InQuad at t = 0.05: 1 - 0.95 * 0.95 = 0.0975, which is what OutQuad must give.
            EXPECT_NEAR(Easing::Evaluate(p[1], t), 1 - Easing::Evaluate(p[0], 1 - t), 1e-5f);
            EXPECT_NEAR(Easing::Evaluate(p[2], t), 1 - Easing::Evaluate(p[2], 1 - t), 1e-5f);
        }
        EXPECT_NEAR(Easing::Evaluate(p[2], 0.5f), 0.5f, 1e-5f);
    }
}

TEST(EaseTest, BackAndElasticOvershootWithTheirParameters) {
    float outBackMax = 0, outElasticMax = 0, strongerBackMax = 0;
    // Steps of 0.01 can just miss a peak, hence the tolerance below. A back curve with overshoot s
    // peaks at 1 + 4s^3 / (27(s + 1)^2): 1.1 for 1.70158 and 1.25 for 3.
    for (float t = 0; t <= 1; t += 0.01f) {
        outBackMax = std::max(outBackMax, Easing::Evaluate(Ease::OutBack, t));
        strongerBackMax = std::max(strongerBackMax, Easing::Evaluate(Ease::OutBack, t, 3));
        outElasticMax = std::max(outElasticMax, Easing::Evaluate(Ease::OutElastic, t, 1, 0.3f));
    }
    EXPECT_NEAR(outBackMax, 1.1f, 0.01f);  // the usual overshoot is about 10 %
    EXPECT_GT(strongerBackMax, outBackMax + 0.05f);
    EXPECT_GT(outElasticMax, 1.2f);
}

TEST(EaseTest, NamesRoundTrip) {
    for (Ease e : kAll) {
        // Starting from Unset exposes a TryParse that returns true without writing its result.
        Ease parsed = Ease::Unset;
        ASSERT_TRUE(Easing::TryParse(Easing::Name(e), parsed)) << Easing::Name(e);
        EXPECT_EQ(parsed, e);
    }
    // A failed parse must leave the caller's value alone, and a null name is an ordinary failure.
    Ease unchanged = Ease::OutQuad;
    EXPECT_FALSE(Easing::TryParse("InOutWobble", unchanged));
    EXPECT_FALSE(Easing::TryParse(nullptr, unchanged));
    EXPECT_EQ(unchanged, Ease::OutQuad);
}

}  // namespace
