// Chance tests on the engine's global random source.
#pragma once

namespace KilnExtension {

class RandomExtension {
public:
    // True when a draw from 0..1 (both ends included) is below `ratio` clamped to 0..1: ratio 0
    // never succeeds, ratio 1 fails only on a draw of exactly 1.
    static bool Bool(float ratio);
};

}  // namespace KilnExtension
