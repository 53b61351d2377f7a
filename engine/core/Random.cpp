/*
 * Draws random numbers from one shared four-word state, filled from system entropy on first use or
 * from a 32-bit seed. NextUInt advances that state, and the ranges, shapes and rotations are built
 * on it, so an extra draw shifts everything after it. The run seed is kept apart: StreamSeed
 * derives seeds for other generators without touching the shared state.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Spreads 32 bits over 128. The mix is one-to-one, so two successive outputs differ and cannot
// both be zero; xoshiro could never leave an all-zero state.
Random::State Seeded(std::uint32_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
    return {{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
             static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)}};
}

Random::State& S() {
    static Random::State state = Seeded(std::random_device{}());
    return state;
}

inline std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

struct RunSeed {
    // A separate flag, because 0 is a valid seed.
    bool set = false;
    std::uint32_t value = 0;
};

RunSeed& TheRunSeed() {
    static RunSeed r;
    return r;
}

}  // namespace

void Random::SetRunSeed(std::uint32_t seed) {
    TheRunSeed() = {true, seed};
    InitState(seed);
}

void Random::ClearRunSeed() {
    TheRunSeed() = {};
}

bool Random::hasRunSeed() {
    return TheRunSeed().set;
}

std::uint64_t Random::StreamSeed(std::string_view stream) {
    const RunSeed& r = TheRunSeed();
    if (!r.set) {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    // FNV-1a of the name, mixed with the seed: stable across machines and builds.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : stream) {
        h ^= c;
        h *= 1099511628211ull;
    }
    std::uint64_t x = h ^ (static_cast<std::uint64_t>(r.value) * 0x9E3779B97F4A7C15ull);
    return SplitMix64(x);
}

void Random::InitState(std::uint32_t seed) {
    S() = Seeded(seed);
}

Random::State Random::GetState() {
    return S();
}

void Random::SetState(const State& state) {
    if (state == State{{0, 0, 0, 0}})
        S() = Seeded(0);
    else
        S() = state;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t* s = S().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before the xors below change s[1]; reordering these steps would change the sequence of
    // every seed.
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, because max - min can overflow an int.
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased for every range.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * range;
    // The high word of m is the offset, the low word decides rejection. For Range(10, 13) the
    // threshold is 1, so only low == 0 is redrawn; a draw of 0x80000000 gives m = 0x180000000,
    // offset 1, result 11.
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < range) {
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - range) % range);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    float v = value();
    if (v >= 1.0f) return max;
    float r = min + (max - min) * v;
    // Rounding can push r just past a bound, hence the clamp. Range(5, 2) with v = 0.5 gives 3.5.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

Vector3 Random::insideUnitSphere() {
    // Points of the cube outside the sphere are redrawn, about 48 in 100, so the number of draws
    // varies from call to call.
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.sqrMagnitude();
        // A point too near the centre is redrawn, since its length may be zero or too small to
        // divide by.
        if (m > 1e-8f) return p / std::sqrt(m);
    }
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = value(), u2 = value() * 2 * Mathf::PI, u3 = value() * 2 * Mathf::PI;
    // The squares of a and b add up to 1, which gives the quaternion unit length.
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace engine
