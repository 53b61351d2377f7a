// The seedable global random source (xoshiro128**): ranges, unit shapes and rotations. Tests
// seed it, or save and restore its state, to be deterministic.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t s[4];
        bool operator==(const State&) const = default;
    };

    // Same seed, same sequence. At start-up the source is seeded from the system's entropy.
    static void InitState(std::uint32_t seed);
    static State GetState();
    static void SetState(const State& state);  // an all-zero state is replaced by seed 0's

    // An integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both included; the bounds may come in either order.
    static float Range(float min, float max);
    static float value();  // [0, 1], both included

    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();  // uniformly distributed

    static std::uint32_t NextUInt();  // the raw 32-bit output

    // The run's seed (--seed), also for the sources that keep a generator of their own
    // (identifiers, the ad simulator, the game's helpers): SetRunSeed seeds this source and makes
    // StreamSeed(name) a fixed function of the seed and the name, so each source draws its own
    // sequence whatever the others draw. Without a run seed StreamSeed draws from the system's
    // entropy. Loop::Reset forgets the run seed.
    static void SetRunSeed(std::uint32_t seed);
    static void ClearRunSeed();
    static bool hasRunSeed();
    static std::uint64_t StreamSeed(std::string_view stream);
};

}  // namespace engine
