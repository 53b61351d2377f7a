// The global random source: determinism by seed and saved state, and the ranges' bounds.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

namespace {

// Checks the static generator by drawing short sequences and comparing them exactly, and by
// sampling the ranges many times. Draw advances the shared state by n values, so what a test sees
// depends on the calls made before it; the tests therefore seed first.
std::vector<float> Draw(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::value());
    return v;
}

TEST(RandomTest, SeedAndStateReproduceTheSequence) {
    Random::InitState(42);
    std::vector<float> first = Draw(16);
    Random::InitState(42);
    EXPECT_EQ(Draw(16), first);
    Random::InitState(43);
    EXPECT_NE(Draw(16), first);

    // Saved after draws have been made, so restoring must continue from here and not from the
    // seed.
    Random::State saved = Random::GetState();
    std::vector<float> next = Draw(8);
    Random::SetState(saved);
    EXPECT_EQ(Draw(8), next);
}

// The run's seed reaches the sources with generators of their own: one stream per name, the same
// for the same seed, another for another seed or name; without it, entropy.
TEST(RandomTest, TheRunSeedGivesEachNamedSourceItsOwnRepeatableStream) {
    Random::SetRunSeed(7);
    const auto ads = Random::StreamSeed("ads");
    const std::vector<float> draws = Draw(4);
    EXPECT_NE(Random::StreamSeed("identificator"), ads);
    Random::SetRunSeed(7);
    EXPECT_EQ(Random::StreamSeed("ads"), ads);
    EXPECT_EQ(Draw(4), draws) << "the run seed also seeds the global source";
    Random::SetRunSeed(8);
    EXPECT_NE(Random::StreamSeed("ads"), ads);
    // The run seed is static and would carry over into tests that run later. Once it is cleared,
    // two requests for the same name get unrelated values.
    Random::ClearRunSeed();
    EXPECT_FALSE(Random::hasRunSeed());
    EXPECT_NE(Random::StreamSeed("ads"), Random::StreamSeed("ads"));
}

TEST(RandomTest, RangesStayWithinTheirBounds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The upper bound is excluded: -2 to 2 makes five values, and 2000 draws leave practically no
    // chance of missing one.
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed int range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    // The span here is 4294967295, more than a signed int holds.
    EXPECT_GE(Random::Range(-2147483647 - 1, 2147483647), -2147483647 - 1);

    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        // Float ranges take their bounds in either order, and the checks allow both ends.
        float g = Random::Range(2.0f, -2.0f);
        ASSERT_GE(g, -2.0f);
        ASSERT_LE(g, 2.0f);
        ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        auto c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-6f);
        auto q = Random::rotation();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
